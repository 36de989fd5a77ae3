#!/usr/bin/env bash
# `make run` with closed input: every sample goes through one cycle in a fresh work folder,
# writes the results file and prints the report; the stand-in exits 0, except on hmd, whose
# demand-node finding closed input passes over: 4, design not confirmed.
# Usage: menu_run_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
for sample in tree grid design hmd pump; do
  expected=0
  [ "$sample" = hmd ] && expected=4
  status=0
  out=$(bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" "$sample" </dev/null 2>&1) ||
    status=$?
  [ "$status" = "$expected" ] || {
    echo "$sample: exit status $status, not $expected"; echo "$out"; exit 1; }
  work="$build/run/$sample"
  grep -q "STARTING THE CALCULATION" <<<"$out" || { echo "$sample: not started"; echo "$out"; exit 1; }
  grep -q "PRESS C TO CALCULATE AGAIN, Esc TO END:" <<<"$out" ||
    { echo "$sample: no hand-back"; echo "$out"; exit 1; }
  name=$(echo "$sample" | tr a-z A-Z)
  # Every sample converges: a missing results file or report is a fault.
  test -f "$work/$name.OUT" || { echo "$sample: no $name.OUT written"; echo "$out"; exit 1; }
  for text in "CONVERGED" "SUMMARY" "NODES" "PIPES" "SPRINKLERS"; do
    grep -q "$text" <<<"$out" || { echo "$sample: no $text in the report"; echo "$out"; exit 1; }
  done
  test ! -e "$work/VORK.TMP" || { echo "$sample: VORK.TMP left behind"; exit 1; }
done
echo "every sample went through one cycle"
