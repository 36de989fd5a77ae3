#!/usr/bin/env bash
# Times, in one run, the whole vork9 process and the whole EPANET process (epanet-js under
# node) on the same generated networks and prints the ratios. Each network is generated as a
# stand-in project, prepared by the stand-in (hand-off files laid down, the calculation not
# started), converted to an EPANET input file, then each program is started RUNS times; the
# median wall time of each is compared. vork9 runs in a fresh copy of the prepared files, with
# a menu program that ends at once, so its time is the calculation's own from start to hand-back.
# Usage: side_by_side.sh [BUILD_DIR]
#   NETWORKS  layout:nodes list (default "tree:100 tree:1000 grid:1000 tree:4000 grid:4000
#             tree:10000 grid:10000 tree:16000")
#   RUNS      runs of each program per network (default 5)
#   LIMIT     seconds one vork9 run may take before the network is left (default 120)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
networks=${NETWORKS:-"tree:100 tree:1000 grid:1000 tree:4000 grid:4000 tree:10000 grid:10000 tree:16000"}
runs=${RUNS:-5}
limit=${LIMIT:-120}

# epanet-js from the npm registry, into the build folder.
source "$root/bench/epanet_install.sh"

work="$build/side_by_side"
rm -rf "$work"
mkdir -p "$work"

# Wall seconds of one command, to the millisecond.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One vork9 run in a fresh copy of the prepared files.
run_vork9() {
  local prepared=$1 folder=$2
  rm -rf "$folder"
  cp -r "$prepared" "$folder"
  (cd "$folder" && VORK_DRIVE_V="$PWD/.vork" timeout "$limit" ./VORK9 </dev/null >screen.txt 2>&1)
}

printf '%-6s %6s %6s | %9s %7s | %9s %7s | %8s %8s | %s\n' network nodes rows \
  "vork9 s" iters "EPANET s" iters "ratio" "peak MB" "mean |dp| psi"
for entry in $networks; do
  layout=${entry%%:*} nodes=${entry##*:}
  name=$(echo "$layout$nodes" | cut -c1-8 | tr a-z A-Z)
  project="$work/$layout$nodes"
  "$build/tools/netgen/netgen" --layout "$layout" --nodes "$nodes" --seed 1 --name "$name" \
    "$project" >/dev/null
  # The stand-in prepares the calculation and starts /bin/true in its place; the calculation
  # finds its project file in the stand-in's folder for it, .vork, as drive V.
  (cd "$project" && cp "$build/vork-menu" VORK.EXE &&
    VORK_CALCULATION=/bin/true ./VORK.EXE </dev/null >/dev/null 2>&1) || true
  cp /bin/true "$project/VORK.EXE"
  cp "$build/vork9" "$project/VORK9"
  "$build/tools/epanet-input/vork-epanet" "$project" "$project.inp"

  # First runs: the outcome, iteration counts and agreement.
  if ! run_vork9 "$project" "$work/run"; then
    printf '%-6s %6s %6s | %9s\n' "$layout" "$nodes" "-" "over ${limit}s"
    continue
  fi
  rows=$(sed -n 2p "$work/run/.vork/$name.OUT" | cut -d, -f1 | tr -d ' ')
  vork_iters=$(tr '\r' '\n' <"$work/run/screen.txt" | grep -aE '^ *[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+ *$' |
    tail -1 | awk '{ print $1 }')
  epanet_iters=$(cd "$epanet" && node epanet_solve.mjs "$project.inp" "$work/epanet.txt" | awk '{ print $3 }')
  agreement=$(awk -F, 'FNR == NR { if ($1 ~ /^[0-9]+$/ && !($1 in p)) p[$1] = $2; next }
    FNR > 2 && FNR <= rows + 2 { n = $1 + 0; if ((n in p) && !(n in seen)) {
      seen[n] = 1; d = $6 - p[n]; s += d < 0 ? -d : d; c++ } }
    END { printf "%.3f", c ? s / c : 0 }' rows="$rows" "$work/epanet.txt" "$work/run/.vork/$name.OUT")
  peak="-"
  if [ -x /usr/bin/time ]; then
    rm -rf "$work/run" && cp -r "$project" "$work/run"
    peak=$(cd "$work/run" && VORK_DRIVE_V="$PWD/.vork" /usr/bin/time -f '%M' ./VORK9 </dev/null 2>&1 >/dev/null | tail -1)
    peak=$((peak / 1024))
  fi

  vork_times=() epanet_times=()
  for ((i = 0; i < runs; i++)); do
    vork_times+=("$(seconds run_vork9 "$project" "$work/run")")
    epanet_times+=("$(seconds bash -c "cd '$epanet' && node epanet_solve.mjs '$project.inp' '$work/epanet.txt'")")
  done
  vork=$(printf '%s\n' "${vork_times[@]}" | median)
  epa=$(printf '%s\n' "${epanet_times[@]}" | median)
  ratio=$(awk -v a="$vork" -v b="$epa" 'BEGIN { printf "%.2f", a / b }')
  printf '%-6s %6s %6s | %9s %7s | %9s %7s | %8s %8s | %s\n' "$layout" "$nodes" "$rows" \
    "$vork" "${vork_iters:--}" "$epa" "${epanet_iters:--}" "$ratio" "$peak" "$agreement"
done
echo "ratio: vork9 whole-process median over EPANET's (below 1: vork9 faster); the vork9 time"
echo "includes copying the prepared hand-off files, EPANET's starting node and loading its engine."
