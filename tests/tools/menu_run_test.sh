#!/usr/bin/env bash
# `make run` with closed input: every sample goes through one cycle in a fresh work folder,
# the stand-in exits 0, writes the results file, the report page and prints the report with
# its verdict on the water supply.
# Usage: menu_run_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
for sample in tree grid design hmd pump; do
  out=$(bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" "$sample" </dev/null 2>&1) || {
    echo "$sample: exit status $?"; echo "$out"; exit 1; }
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
  test -s "$work/$name.html" || { echo "$sample: no report page $name.html"; exit 1; }
  grep -Eq "SUPPLY ADEQUATE|SUPPLY INSUFFICIENT BY [0-9.]+ PSI|NO WATER SUPPLY DATA" <<<"$out" ||
    { echo "$sample: no verdict on the water supply"; echo "$out"; exit 1; }
  # Worked by hand from the supply flows the calculation finds (NAME.OUT), with the supply
  # curve P(Q) = static - (static - residual) x (Q / test flow)^1.85:
  #   tree: 160.5323 + 100 hose = 260.5323 gpm; (260.5323/500)^1.85 = 0.299398;
  #         80 - 20 x 0.299398 = 74.012 psi against the 65 given: a margin of 9.012 psi,
  #         12.18 percent of 74.012, shown rounded down as 9.01 psi and 12.1 percent.
  #   grid: 244.9336 + 250 hose = 494.9336 gpm; (494.9336/600)^1.85 = 0.700377;
  #         78 - 16 x 0.700377 = 66.794 psi against the 70 given: short by 3.206 psi, shown
  #         rounded up as 3.21.
  case $sample in
    tree) expected=("TOTAL 260.5 GPM" "AVAILABLE AT 260.5 GPM: 74.01 PSI"
                    "SAFETY MARGIN 9.01 PSI (12.1 PERCENT" "SUPPLY ADEQUATE") ;;
    grid) expected=("TOTAL 494.9 GPM" "AVAILABLE AT 494.9 GPM: 66.79 PSI"
                    "SUPPLY INSUFFICIENT BY 3.21 PSI") ;;
    hmd) expected=("NO WATER SUPPLY DATA") ;;
    *) expected=() ;;
  esac
  for text in "${expected[@]}"; do
    grep -qF "$text" <<<"$out" || { echo "$sample: no '$text' in the report"; echo "$out"; exit 1; }
  done
done
echo "every sample went through one cycle"
