#!/usr/bin/env bash
# Times the engineer's whole cycle as one process, from the project description to the printed
# page: the stand-in menu program prepares the calculation, the calculation runs in its place
# and hands back, the stand-in reads the results, writes the report page and the exports and
# brings the set into the project's folder. Beside it, EPANET's whole process (epanet-js under
# node: start, load the engine, read the network, solve, write every pressure and flow) on the
# same network. Each network is generated (tools/netgen, seed 1) in three numberings of its
# nodes: from the far ends towards the supply, from the supply outwards, and at random. The two
# programs run in turn, RUNS times each; the medians are compared.
#
# The stages are timed apart as well, each as its own process on a copy of the folder the stage
# before left: the preparation (the stand-in, with a calculation program that ends at once), the
# calculation (vork9, with a menu program that ends at once) and the report (the stand-in after
# the hand-back: results read, checks, report, page, exports, the set brought back). The last
# lines give how the preparation and the report grow from the smallest network to the largest:
# t(n) growing as n^k between them.
#
# Usage: whole_cycle.sh [BUILD_DIR]
#   NETWORKS   layout:nodes list (default "tree:1000 grid:1000 tree:10000 grid:10000 tree:16000
#              grid:14500"; a grid of 16,000 nodes has more elements than a calculation holds)
#   NUMBERINGS default "far supply random"
#   RUNS       runs of each program and stage per network (default 5)
#   LIMIT      seconds one run may take before the network is left (default 120)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
networks=${NETWORKS:-"tree:1000 grid:1000 tree:10000 grid:10000 tree:16000 grid:14500"}
numberings=${NUMBERINGS:-"far supply random"}
runs=${RUNS:-5}
limit=${LIMIT:-120}
menu="$build/vork-menu"
calculation="$build/vork9"
# The flow tests of the generated projects are dated; the day of the calculation is fixed so
# that none has aged.
export VORK_DATE=2026-12-24

# epanet-js from the npm registry, into the build folder.
source "$root/bench/epanet_install.sh"

work="$build/whole_cycle"
rm -rf "$work"
mkdir -p "$work"

now() { date +%s%N; }
# Wall seconds, to the millisecond, of a command run in folder $1.
seconds_in() {
  local folder=$1 start end
  shift
  start=$(now)
  (cd "$folder" && timeout "$limit" "$@" </dev/null >screen.txt 2>&1) || true
  end=$(now)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
fresh() {  # fresh copy of folder $1 as $2
  rm -rf "$2"
  cp -a "$1" "$2"
}
# The folder as the stand-in finds it: the menu program laid there as VORK.EXE. The program that
# stood there may still count as running for some milliseconds after its process ended (the
# kernel lets go of it late), and a running program cannot be written over: it is unlinked and
# laid afresh.
lay_menu() { cp --remove-destination "$menu" "$1/VORK.EXE"; }

printf '%-5s %6s %-7s | %8s %8s %6s %9s %7s | %7s %7s %7s\n' network nodes number \
  "cycle s" "EPANET s" ratio "/far ends" "peak MB" "prep s" "calc s" "report s"
declare -A far_cycle prep_time report_time
for entry in $networks; do
  layout=${entry%%:*} nodes=${entry##*:}
  for numbering in $numberings; do
    case $numbering in
      far) option="" ;;
      supply) option="--number-from-supply" ;;
      random) option="--number-at-random" ;;
      *) echo "unknown numbering $numbering" >&2; exit 2 ;;
    esac
    base="$work/$layout$nodes-$numbering"
    "$build/tools/netgen/netgen" --layout "$layout" --nodes "$nodes" --seed 1 $option \
      "$base/project" >/dev/null
    "$build/tools/epanet-input/vork-epanet" "$base/project" "$base/net.inp"
    lay_menu "$base/project"

    # The stages' starting folders: prepared (and the calculation's own menu program a stub
    # that ends at once), then calculated and handed back (the stand-in laid again).
    fresh "$base/project" "$base/prepared"
    seconds_in "$base/prepared" env VORK_CALCULATION=/bin/true ./VORK.EXE >/dev/null
    cp --remove-destination /bin/true "$base/prepared/VORK.EXE"
    fresh "$base/prepared" "$base/calculated"
    seconds_in "$base/calculated" env VORK_DRIVE_V="$base/calculated/.vork" "$calculation" >/dev/null
    if ! ls "$base/calculated/.vork/"*.OUT >/dev/null 2>&1; then
      printf '%-5s %6s %-7s | %8s\n' "$layout" "$nodes" "$numbering" "no results within ${limit}s"
      continue
    fi
    lay_menu "$base/calculated"

    cycle_times=() epanet_times=() prep_times=() calc_times=() report_times=()
    for ((i = 0; i < runs; i++)); do
      fresh "$base/project" "$base/run"
      cycle_times+=("$(seconds_in "$base/run" env VORK_CALCULATION="$calculation" ./VORK.EXE)")
      epanet_times+=("$(seconds_in "$epanet" node epanet_solve.mjs "$base/net.inp" "$base/epanet.txt")")
      fresh "$base/project" "$base/run"
      prep_times+=("$(seconds_in "$base/run" env VORK_CALCULATION=/bin/true ./VORK.EXE)")
      fresh "$base/prepared" "$base/run"
      calc_times+=("$(seconds_in "$base/run" env VORK_DRIVE_V="$base/run/.vork" "$calculation")")
      fresh "$base/calculated" "$base/run"
      report_times+=("$(seconds_in "$base/run" ./VORK.EXE)")
    done
    peak="-"
    if [ -x /usr/bin/time ]; then
      fresh "$base/project" "$base/run"
      peak=$(cd "$base/run" && VORK_CALCULATION="$calculation" /usr/bin/time -f '%M' ./VORK.EXE \
        </dev/null 2>&1 >/dev/null | tail -1) || true
      peak=$((peak / 1024))
    fi
    if ! grep -aq "REPORT FOR PRINTING" "$base/run/screen.txt" 2>/dev/null &&
       ! ls "$base/run/"*.html >/dev/null 2>&1; then
      printf '%-5s %6s %-7s | %8s\n' "$layout" "$nodes" "$numbering" "no report page"
      continue
    fi
    c=$(printf '%s\n' "${cycle_times[@]}" | median)
    e=$(printf '%s\n' "${epanet_times[@]}" | median)
    p=$(printf '%s\n' "${prep_times[@]}" | median)
    k=$(printf '%s\n' "${calc_times[@]}" | median)
    r=$(printf '%s\n' "${report_times[@]}" | median)
    [ "$numbering" = far ] && far_cycle[$layout$nodes]=$c
    prep_time[$layout$nodes-$numbering]=$p
    report_time[$layout$nodes-$numbering]=$r
    relative="-"
    if [ -n "${far_cycle[$layout$nodes]:-}" ]; then
      relative=$(awk -v a="$c" -v b="${far_cycle[$layout$nodes]}" 'BEGIN { printf "%.2f", a / b }')
    fi
    ratio=$(awk -v a="$c" -v b="$e" 'BEGIN { printf "%.2f", a / b }')
    printf '%-5s %6s %-7s | %8s %8s %6s %9s %7s | %7s %7s %7s\n' "$layout" "$nodes" "$numbering" \
      "$c" "$e" "$ratio" "$relative" "$peak" "$p" "$k" "$r"
  done
done
echo "cycle: the stand-in's whole process, description to page and set brought back; ratio: over"
echo "EPANET's whole process; /far ends: over the same network numbered from the far ends."

# Growth of the preparation and the report from each layout's smallest network to its largest.
for layout in $(printf '%s\n' $networks | cut -d: -f1 | sort -u); do
  sizes=$(printf '%s\n' $networks | grep "^$layout:" | cut -d: -f2 | sort -n)
  small=$(echo "$sizes" | head -1) large=$(echo "$sizes" | tail -1)
  [ "$small" = "$large" ] && continue
  for numbering in $numberings; do
    a="$layout$small-$numbering" b="$layout$large-$numbering"
    [ -n "${prep_time[$a]:-}" ] && [ -n "${prep_time[$b]:-}" ] || continue
    awk -v n1="$small" -v n2="$large" -v p1="${prep_time[$a]}" -v p2="${prep_time[$b]}" \
      -v r1="${report_time[$a]}" -v r2="${report_time[$b]}" -v what="$layout $numbering" \
      'BEGIN { printf "%-14s %5d to %5d nodes: preparation grows as n^%.2f, report as n^%.2f\n",
               what, n1, n2, log(p2 / p1) / log(n2 / n1), log(r2 / r1) / log(n2 / n1) }'
  done
done
