#!/usr/bin/env bash
# The keyboard a terminal, the output redirected to a file (`make run > log`): keys are taken
# one at a time without echo, each prompt that waits for a key shows on the terminal (standard
# error) and nothing else does, and the file gets the whole output. Then the stand-in menu
# program's last prompt on the terminal itself: other keys ignored, the end on a fresh line.
# Usage: redirected_e2e_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/tmux_driver.sh" "$@"
menu="$E2E_BUILD/vork-menu"

# A work folder holding a sample project, the menu program as VORK.EXE and the calculation as
# VORK9, and a starter that sends standard output to out.log.
sample_work() {
  local dir="$E2E_ROOT/$1"
  mkdir -p "$dir"
  cp "$E2E_SOURCE/examples/$2"/* "$dir"/
  cp "$menu" "$dir/VORK.EXE"
  cp "$E2E_BUILD/vork9" "$dir/VORK9"
  printf '#!/bin/sh\nexec ./VORK.EXE > out.log\n' > "$dir/start"
  chmod +x "$dir/start"
  echo "$dir"
}

# The pane shows nothing but these lines (and the shell's closing line; a blank typed ahead is
# echoed by the terminal before the run starts).
expect_pane_only() {
  local name=$1 expected=$2 got
  got=$(e2e_screen "$name" | sed 's/^ *//' | grep -v '^$' | grep -vx "RUN IS OVER")
  [ "$got" = "$expected" ] || e2e_fail "$name" "the terminal shows other lines than the prompts"
}

# A whole cycle of the stand-in on the sample whose design node is not the most demanding:
# the calculation's demand-node prompt and the menu's last prompt show on the terminal, keys
# the last prompt does not name are ignored, C calculates again, Esc ends.
dir=$(sample_work cycle hmd)
E2E_PROGRAM=./start e2e_start cycle "$dir"
demand="PRESS ANY KEY TO RECALCULATE OR Esc TO IGNORE:"
last="PRESS C TO CALCULATE AGAIN, Esc TO END:"
if e2e_wait_for cycle "$demand"; then
  expect_pane_only cycle "PROGRAM SELECTED NODE 53 IS NOT THE HMD NODE
$demand"
  e2e_keys cycle Escape
  if e2e_wait_for cycle "$last"; then
    e2e_keys cycle x Space Enter Up
    sleep 0.3  # no screen change to wait on: give the keys time to be (wrongly) taken
    [ "$(e2e_screen cycle | grep -c "$last")" = 1 ] || e2e_fail cycle "an ignored key acted"
    e2e_screen cycle | grep -qF "RUN IS OVER" && e2e_fail cycle "an ignored key ended the program"
    e2e_screen cycle | grep -qF "^[" && e2e_fail cycle "a key was echoed"
    e2e_keys cycle c
    deadline=$((SECONDS + E2E_WAIT_SECONDS))
    until [ "$(e2e_screen cycle | grep -c "$demand")" = 2 ] || [ $SECONDS -ge $deadline ]; do
      sleep 0.05
    done
    e2e_keys cycle Escape
    until [ "$(e2e_screen cycle | grep -c "$last")" = 2 ] || [ $SECONDS -ge $deadline ]; do
      sleep 0.05
    done
    expect_pane_only cycle "PROGRAM SELECTED NODE 53 IS NOT THE HMD NODE
$demand
$last
PROGRAM SELECTED NODE 53 IS NOT THE HMD NODE
$demand
$last"
    e2e_keys cycle Escape
  fi
fi
e2e_expect_end cycle "$dir" 4  # the demand-node finding passed over
e2e_screen cycle | grep -qx "RUN IS OVER" || e2e_fail cycle "the shell's line does not start a line"
[ "$(grep -c "^RESULTS: " "$dir/out.log")" = 2 ] || e2e_fail cycle "out.log lacks the two reports"
[ "$(grep -c "^$last" "$dir/out.log")" = 2 ] || e2e_fail cycle "out.log lacks the prompts"
grep -q "IMBALANCE" "$dir/out.log" || e2e_fail cycle "out.log lacks the iteration table"

# A key typed ahead pauses the calculation at its first poll: the pause's prompt alone shows.
dir=$(e2e_work pause)
printf '#!/bin/sh\nexec "%s" > out.log\n' "$E2E_BUILD/vork9" > "$dir/start"
chmod +x "$dir/start"
E2E_PROGRAM=./start e2e_start pause "$dir" 80 25 held
e2e_keys pause Space
sleep 0.2  # let the terminal take the key in before the run starts
touch "$dir/GO"
if e2e_wait_for pause "STILL CALCULATING - PRESS ANY KEY:"; then
  expect_pane_only pause "STILL CALCULATING - PRESS ANY KEY:"
  e2e_keys pause x
fi
e2e_expect_end pause "$dir" 0
grep -q "MENU PROGRAM STARTED" "$dir/out.log" || e2e_fail pause "no hand-back in out.log"

# On the terminal itself: the last prompt ignores other keys, and the end is on a fresh line.
dir=$(sample_work terminal tree)
E2E_PROGRAM=./VORK.EXE e2e_start terminal "$dir"
e2e_wait_for terminal "CONVERGED."  # an Esc during the calculation would abort it
deadline=$((SECONDS + E2E_WAIT_SECONDS))
until e2e_screen terminal | grep -qF "$last" || [ $SECONDS -ge $deadline ]; do
  e2e_keys terminal Escape  # through the report's pages
  sleep 0.1
done
if e2e_wait_for terminal "$last"; then
  e2e_keys terminal x Space
  sleep 0.3
  e2e_screen terminal | grep -qF "RUN IS OVER" && e2e_fail terminal "an ignored key ended the program"
  e2e_keys terminal Escape
fi
e2e_expect_end terminal "$dir" 0
e2e_screen terminal | grep -qx "RUN IS OVER" || e2e_fail terminal "the shell's line runs on after the prompt"

e2e_report
