#!/usr/bin/env bash
# vork9 in a real terminal (tmux at 80 x 25) while it iterates on a gridded network large
# enough to be still running when the keys arrive: the table head, the status line, the pause,
# a new damping factor that shows in the table, and Esc aborting into the hand-back; then the
# demand-node prompt answered both ways, in a cycle with the stand-in menu program.
# Usage: iteration_e2e_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/tmux_driver.sh" "$@"
E2E_WAIT_SECONDS=60

grid_work() {
  local dir
  dir=$(e2e_work "$1")
  rm -f "$dir"/P1.* "$dir/VORK.CAL" "$dir/VORK.TMP"
  bash "$E2E_SOURCE/tests/e2e/grid_network.sh" "$dir" 30 30 60 0.001
  cp "$dir/VORK.TMP" "$dir/VORK.TMP.SENT"  # the run deletes VORK.TMP
  echo "$dir"
}

rule=$(printf '═%.0s' $(seq 59))
status="CALCULATIONS IN PROGRESS.  PRESS 'D' TO CHANGE DAMPING FACTOR"

# The lines of the table (rows 9 to 18) as shown now.
table_lines() { e2e_screen "$1" | sed -n '9,18p'; }

dir=$(grid_work iterate)
e2e_start iterate "$dir"
if e2e_wait_for iterate "$status"; then
  e2e_expect_row iterate 6 11 "ITERATION      AVERAGE      MAXIMUM    ALLOWABLE    DAMPING"
  e2e_expect_row iterate 7 11 "NUMBER       IMBALANCE    IMBALANCE    IMBALANCE     FACTOR"
  e2e_expect_row iterate 8 11 "$rule"
  e2e_expect_row iterate 20 11 "$status"

  # The pause: the notice on row 24, the table standing still until a key is pressed.
  e2e_keys iterate Space
  if e2e_wait_for iterate "STILL CALCULATING - PRESS ANY KEY:"; then
    e2e_expect_row iterate 24 3 "STILL CALCULATING - PRESS ANY KEY:"
    held=$(table_lines iterate)
    sleep 0.5  # nothing may change while paused; this is the time it is given to change
    [ "$(table_lines iterate)" = "$held" ] || e2e_fail iterate "the table moved during the pause"
    e2e_keys iterate q
    deadline=$((SECONDS + E2E_WAIT_SECONDS))
    while e2e_screen iterate | grep -qF "STILL CALCULATING" && [ $SECONDS -lt $deadline ]; do
      sleep 0.05
    done
    e2e_expect_row iterate 20 11 "$status"
  fi

  # A new damping factor: typed after the prompt, it shows in the damping column of new lines.
  e2e_keys iterate D
  if e2e_wait_for iterate "NEW DAMPING FACTOR?"; then
    e2e_keys iterate 3 7 Enter
    deadline=$((SECONDS + E2E_WAIT_SECONDS))
    until table_lines iterate | grep -qE ' 37 *$' || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
    table_lines iterate | grep -qE ' 37 *$' || e2e_fail iterate "damping factor 37 not in the table"
  fi

  # Esc: the abort notice, then the hand-back with its loading notice and status 0.
  e2e_keys iterate Escape
  if e2e_wait_for iterate "CALCULATIONS ABORTED - PRESS ANY KEY:"; then
    e2e_expect_row iterate 24 3 "CALCULATIONS ABORTED - PRESS ANY KEY:"
    e2e_keys iterate k
    e2e_wait_for iterate "MENU PROGRAM STARTED" &&
      e2e_expect_row iterate 11 24 "ONE MOMENT PLEASE - * LOADING *"
    record=$(head -c 28 "$dir/RECORD51.OUT" 2>/dev/null)
    elements=$(awk -F, '{ print $6 }' "$dir/VORK.TMP.SENT")
    [ "$record" = "$(printf '%-28s' "GRID,C,C,$elements, 0")" ] ||
      e2e_fail iterate "record 51 after the abort is [$record]"
  fi
fi
e2e_expect_end iterate "$dir" 0

# Ctrl-C while iterating is the user's stop: the abort notice and the hand-back, status 0.
dir=$(grid_work control-c)
e2e_start control-c "$dir"
if e2e_wait_for control-c "$status"; then
  e2e_keys control-c C-c
  if e2e_wait_for control-c "CALCULATIONS ABORTED - PRESS ANY KEY:"; then
    e2e_keys control-c C-c
    e2e_wait_for control-c "MENU PROGRAM STARTED"
    case "$(cat "$dir/RECORD51.OUT" 2>/dev/null)" in
      "GRID,C,C,"*", 0"*) ;;
      *) e2e_fail control-c "record 51 after Ctrl-C is [$(cat "$dir/RECORD51.OUT" 2>/dev/null)]" ;;
    esac
  fi
fi
e2e_expect_end control-c "$dir" 0

# The demand-node prompt, in a whole cycle with the stand-in menu program on a sample whose
# design node is not the most demanding one. Esc ignores the finding: the results are written.
# Any other key asks for the recalculation: nothing is written, the menu offers it.
menu="$E2E_BUILD/vork-menu"
for answer in Escape x; do
  name="demand-$answer"
  dir="$E2E_ROOT/$name"
  mkdir -p "$dir"
  cp "$E2E_SOURCE"/examples/hmd/* "$dir"/
  cp "$menu" "$dir/VORK.EXE"
  cp "$E2E_BUILD/vork9" "$dir/VORK9"
  E2E_PROGRAM=./VORK.EXE e2e_start "$name" "$dir"
  if e2e_wait_for "$name" "PRESS ANY KEY TO RECALCULATE OR Esc TO IGNORE:"; then
    e2e_expect_row "$name" 24 3 "PROGRAM SELECTED NODE 53 IS NOT THE HMD NODE"
    e2e_expect_row "$name" 25 3 "PRESS ANY KEY TO RECALCULATE OR Esc TO IGNORE:"
    e2e_expect_row "$name" 20 30 "CONVERGENCE SUCCESSFUL"
    e2e_keys "$name" "$answer"
    if [ "$answer" = Escape ]; then
      e2e_wait_for "$name" "DESIGN NODE 53 KEPT" && [ -f "$dir/HMD.OUT" ] ||
        e2e_fail "$name" "no results after the finding was ignored"
      # Through the report's pages to the last question of the menu program.
      deadline=$((SECONDS + E2E_WAIT_SECONDS))
      until e2e_screen "$name" | grep -qF "Esc TO END:" || [ $SECONDS -ge $deadline ]; do
        e2e_keys "$name" Escape
        sleep 0.1
      done
    else
      e2e_wait_for "$name" "PRESS R TO RECALCULATE WITH NODE" && [ ! -f "$dir/HMD.OUT" ] ||
        e2e_fail "$name" "results written although the recalculation was asked for"
    fi
    e2e_keys "$name" Escape
  fi
  # Either way the design node stands unconfirmed: exit status 4.
  e2e_expect_end "$name" "$dir" 4
done

e2e_report
