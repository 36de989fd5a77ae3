#!/usr/bin/env bash
# `make run` with closed input: every sample goes through one cycle in a fresh work folder,
# writes the results file, the report page and prints the report with its verdict on the water
# supply and on the design; the stand-in exits 0, except on grid, whose weak main fails its
# design (6, not adequate), and on hmd, whose demand-node finding closed input passes over (4,
# design not confirmed). The day of the calculation is fixed, so that the flow tests of the
# samples do not age into warnings.
# Usage: menu_run_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
export VORK_DATE=2026-12-24
for sample in tree grid design closed hmd pump; do
  expected=0
  [ "$sample" = hmd ] && expected=4
  [ "$sample" = grid ] && expected=6
  status=0
  out=$(bash "$source_dir/menu/run-sample.sh" "$build" "$sample" </dev/null 2>&1) ||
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
  test -s "$work/$name.html" || { echo "$sample: no report page $name.html"; exit 1; }
  grep -Eq "SUPPLY ADEQUATE|SUPPLY INSUFFICIENT BY [0-9.]+ PSI|NO WATER SUPPLY DATA" <<<"$out" ||
    { echo "$sample: no verdict on the water supply"; echo "$out"; exit 1; }
  verdict=$([ "$expected" = 0 ] && echo "DESIGN ADEQUATE" || echo "DESIGN NOT ADEQUATE:")
  grep -qx "$verdict" <<<"$out" || { echo "$sample: no '$verdict'"; echo "$out"; exit 1; }
  grep -qx "  $verdict" <<<"$out" ||
    { echo "$sample: no '$verdict' in the summary"; echo "$out"; exit 1; }
  grep -q "id=\"verdict\">${verdict%:}<" "$work/$name.html" ||
    { echo "$sample: no '$verdict' on the page"; exit 1; }
  # Worked by hand from the supply flows the calculation finds (NAME.OUT), with the supply
  # curve P(Q) = static - (static - residual) x (Q / test flow)^1.85; the report states the
  # available pressure rounded down to the hundredth and the margin from the figures stated:
  #   tree: 151.907 + 100 hose = 251.907 gpm; (251.907/500)^1.85 = e^(1.85 x -0.685548)
  #         = 0.281320; 80 - 20 x 0.281320 = 74.374, stated 74.37 psi; against the 65 given
  #         a margin of 9.37 psi, 12.6 percent of 74.37.
  #   grid: 239.3991 + 250 hose = 489.3991 gpm; (489.3991/600)^1.85 = e^(1.85 x -0.203751)
  #         = 0.685957; 78 - 16 x 0.685957 = 67.025, stated 67.02 psi; against the 70 given
  #         short by 2.98 psi.
  case $sample in
    tree) expected=("TOTAL 251.9 GPM" "AVAILABLE AT 251.9 GPM: 74.37 PSI"
                    "SAFETY MARGIN 9.37 PSI (12.6 PERCENT" "SUPPLY ADEQUATE") ;;
    grid) expected=("TOTAL 489.4 GPM" "AVAILABLE AT 489.4 GPM: 67.02 PSI"
                    "SUPPLY INSUFFICIENT BY 2.98 PSI" "1. SUPPLY AT NODE 1 INSUFFICIENT BY 2.98 PSI") ;;
    hmd) expected=("NO WATER SUPPLY DATA") ;;
    *) expected=() ;;
  esac
  for text in "${expected[@]}"; do
    grep -qF "$text" <<<"$out" || { echo "$sample: no '$text' in the report"; echo "$out"; exit 1; }
  done
done
echo "every sample went through one cycle"
