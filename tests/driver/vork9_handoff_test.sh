#!/usr/bin/env bash
# The real vork9 on a folder of hand-off files with standard input closed: the menu program
# (a script) is started in its place with record 51 rewritten.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/examples/handoff/* "$work"/
cat > "$work/VORK.EXE" <<'SCRIPT'
#!/bin/sh
dd if=VORK.DEF bs=30 skip=50 count=1 2>/dev/null > RECORD51.OUT
echo started > MENU.STARTED
SCRIPT
chmod +x "$work/VORK.EXE"
before=$(head -c 1500 "$work/VORK.DEF" | md5sum)

(cd "$work" && "$build/vork9" <&- > run.log 2>&1)

fail() { echo "FAIL: $*"; cat "$work/run.log"; exit 1; }
[ -f "$work/MENU.STARTED" ] || fail "menu program not started"
record=$(cat "$work/RECORD51.OUT")
[ "$record" = "P1,C,C,1, 0                 " ] || fail "record 51 is [$record]"
[ "$(head -c 1500 "$work/VORK.DEF" | md5sum)" = "$before" ] || fail "records before 51 changed"
[ ! -e "$work/VORK.TMP" ] || fail "VORK.TMP not deleted"
grep -q "ONE MOMENT PLEASE - \* LOADING \*" "$work/run.log" || fail "no loading notice"

# An empty network cannot be solved: the run says so and still hands back, status 0.
rm -f "$work/MENU.STARTED" "$work/RECORD51.OUT"
cp "$source_dir"/examples/handoff/VORK.TMP "$source_dir"/examples/handoff/VORK.DEF "$work"/
printf '999\r\n1,0,5.6,0,0,"X",0,0,0,0,0,0\r\n' > "$work/VORK.CAL"
(cd "$work" && "$build/vork9" <&- > run.log 2>&1)
[ -f "$work/MENU.STARTED" ] || fail "menu program not started after an empty network"
[ "$(cat "$work/RECORD51.OUT")" = "P1,C,C,1, 0                 " ] || fail "record 51 after an empty network"
grep -q "NO SOLUTION.  CHECK DATA FOR DISCONTINUITIES, ETC" "$work/run.log" || fail "no no-solution message"

# A menu program that cannot be started ends in the error trap with fault 75.
rm -f "$work/MENU.STARTED"
cp "$source_dir"/examples/handoff/VORK.TMP "$source_dir"/examples/handoff/VORK.DEF "$work"/
cp "$source_dir"/examples/handoff/VORK.CAL "$work"/
chmod -x "$work/VORK.EXE"
def_before=$(md5sum < "$work/VORK.DEF")
status=0
(cd "$work" && "$build/vork9" <&- > run.log 2>&1) || status=$?
[ "$status" = 1 ] || fail "exit status $status after a failed start of the menu program"
grep -qx "VORK9:  ERROR  75 " "$work/run.log" || fail "no error line for the failed start"
[ ! -e "$work/MENU.STARTED" ] || fail "menu program started without its execute right"
[ "$(md5sum < "$work/VORK.DEF")" = "$def_before" ] || fail "record 51 rewritten for a menu program that cannot start"

# A missing parameter file stops with its name and exit status 2, record 51 untouched.
rm -rf "$work"/*
cp "$source_dir"/examples/handoff/* "$work"/
rm "$work/VORK.TMP"
def_before=$(md5sum < "$work/VORK.DEF")
status=0
(cd "$work" && "$build/vork9" <&- > run.log 2>&1) || status=$?
[ "$status" = 2 ] || fail "missing-file exit status $status"
grep -qx "MISSING FILE 'C:VORK.TMP'" "$work/run.log" || fail "no missing-file line"
[ "$(md5sum < "$work/VORK.DEF")" = "$def_before" ] || fail "record 51 changed"
echo "1 passed, 0 failed"
