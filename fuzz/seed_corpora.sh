#!/usr/bin/env bash
# Lays the seed inputs of every fuzz target out of the samples: the hand-off files the stand-in
# menu program prepares for each sample project (and the results the calculation writes), the
# bundled hand-off example and the whole-run fixtures. The seeds are kept in fuzz/seeds; run this
# again when the samples change. Usage: seed_corpora.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
seeds="$root/fuzz/seeds"
separator=$'\n=====\n'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$seeds"
for target in handoff load_network project_update whole_run menu_description menu_results; do
  mkdir -p "$seeds/${target}_fuzz"
done

# One set of hand-off files: NAME, VORK.TMP, VORK.CAL, the project file, the results file.
seed_set() {
  local name=$1 tmp=$2 cal=$3 vrk=$4 out=${5:-}
  local project count items
  # The items of VORK.TMP one after another (no sample has a comma inside a quoted item).
  items=$(tr '\r\n' ',,' < "$tmp" | sed 's/,,*/,/g')
  project=$(echo "$items" | awk -F, '{ gsub(/"/, "", $5); print $5 }')
  count=$(echo "$items" | awk -F, '{ print $6 + 0 }')
  { dd if="$root/examples/handoff/VORK.DEF" bs=30 skip=50 count=1 2>/dev/null
    printf '%s' "$separator"; cat "$tmp"; } > "$seeds/handoff_fuzz/$name"
  { printf "\\x$(printf %02x $((count % 256)))\\x$(printf %02x $((count / 256)))"; cat "$cal"; } \
    > "$seeds/load_network_fuzz/$name"
  cp "$vrk" "$seeds/project_update_fuzz/$name"
  { sed "s/\"$project\"/\"P1\"/" "$tmp"; printf '%s' "$separator"; cat "$cal"; printf '%s' "$separator"
    cat "$vrk"; } > "$seeds/whole_run_fuzz/$name"
  if [ -n "$out" ]; then cp "$out" "$seeds/menu_results_fuzz/$name"; fi
}

handoff="$root/examples/handoff"
seed_set handoff "$handoff/VORK.TMP" "$handoff/VORK.CAL" "$handoff/P1.VRK"
fixtures="$root/tests/results/fixtures"
for fixture in whole_design whole_loop; do
  seed_set "$fixture" "$fixtures/$fixture.TMP" "$fixtures/$fixture.CAL" "$fixtures/$fixture.VRK" \
    "$fixtures/$fixture.OUT"
done

# The sample projects: the menu program prepares them; the calculation is a script that keeps a
# copy of what it was handed and then runs the real one.
cat > "$work/calculate" <<SCRIPT
#!/bin/sh
mkdir -p handed && cp VORK.TMP VORK.CAL *.VRK handed/
exec "$build/vork9"
SCRIPT
chmod +x "$work/calculate"
for description in "$root"/examples/*/*.toml; do
  sample=$(basename "$description" .toml)
  folder="$work/$sample"
  mkdir -p "$folder"
  cp "$(dirname "$description")"/* "$folder"/
  cp "$build/vork-menu" "$folder/VORK.EXE"
  (cd "$folder" && VORK_CALCULATION="$work/calculate" ./VORK.EXE < /dev/null > /dev/null 2>&1) || true
  cp "$description" "$seeds/menu_description_fuzz/$sample"
  vrk=$(ls "$folder"/handed/*.VRK | head -n 1)
  out=$(ls "$folder"/*.OUT 2>/dev/null | head -n 1 || true)
  seed_set "$sample" "$folder/handed/VORK.TMP" "$folder/handed/VORK.CAL" "$vrk" "$out"
done
find "$seeds" -type f | wc -l | xargs echo "seed inputs:"
