#!/usr/bin/env bash
# The real vork9 on a folder of hand-off files with standard input closed: the menu program
# (a script) is started in its place with record 51 rewritten.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A work folder of the sample hand-off files with a menu program that records its start.
fresh() {
  rm -rf "$work"/*
  cp "$source_dir"/examples/handoff/* "$work"/
  cat > "$work/VORK.EXE" <<'SCRIPT'
#!/bin/sh
dd if=VORK.DEF bs=30 skip=50 count=1 2>/dev/null > RECORD51.OUT
echo started > MENU.STARTED
grep SigIgn /proc/$$/status > SIGIGN.OUT
SCRIPT
  chmod +x "$work/VORK.EXE"
}
fresh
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

# A closed output stops no run: the reader of the pipe is gone before the first line, and the
# run still writes its results and the project file and hands back.
fresh
(cd "$work" && { while [ ! -e closed ]; do sleep 0.01; done; st=0; "$build/vork9" < /dev/null 2> run.err || st=$?
  echo $st > status; touch done; } | { exec 0<&-; touch closed; while [ ! -e done ]; do sleep 0.01; done; })
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") with the output closed"
[ -f "$work/MENU.STARTED" ] || fail "no hand-back with the output closed"
[ "$(cat "$work/RECORD51.OUT")" = "P1,C,C,1, 0                 " ] || fail "record 51 with the output closed"
[ -s "$work/P1.OUT" ] || fail "no results file with the output closed"
cmp -s "$work/P1.VRK" "$source_dir/examples/handoff/P1.VRK" && fail "project file not updated with the output closed"
# The menu program gets the signals ignored as they were given to the run, no more.
[ "$(cat "$work/SIGIGN.OUT")" = "$(sh -c 'grep SigIgn /proc/$$/status')" ] ||
  fail "the menu program started with the signals ignored as $(cat "$work/SIGIGN.OUT")"

# A file size limit (ulimit -f) is a full disk: fault 61, record 51 and the project file as
# they were, no copy left behind.
fresh
def_before=$(md5sum < "$work/VORK.DEF")
(cd "$work" && { st=0; (ulimit -f 0; exec "$build/vork9" < /dev/null) || st=$?; echo $st > status; } | cat > run.log)
[ "$(cat "$work/status")" = 1 ] || fail "exit status $(cat "$work/status") beyond the file size limit"
grep -qx "VORK9:  ERROR  61 " "$work/run.log" || fail "no disk-full line beyond the file size limit"
[ "$(md5sum < "$work/VORK.DEF")" = "$def_before" ] || fail "record 51 changed beyond the file size limit"
cmp -s "$work/P1.VRK" "$source_dir/examples/handoff/P1.VRK" || fail "project file changed beyond the file size limit"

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
