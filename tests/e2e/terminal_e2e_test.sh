#!/usr/bin/env bash
# vork9 in a real terminal (tmux at 80 x 25): the screens of the ways a run ends, the keys of the
# dialogues, and the terminal's modes as they were before, whichever way the run ended.
# Usage: terminal_e2e_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/tmux_driver.sh" "$@"

# The hand-back: the loading notice, then the menu program in vork9's place.
dir=$(e2e_work handback)
e2e_start handback "$dir"
e2e_wait_for handback "MENU PROGRAM STARTED" &&
  e2e_expect_row handback 11 24 "ONE MOMENT PLEASE - * LOADING *"
e2e_expect_end handback "$dir" 0
[ "$(head -c 20 "$dir/RECORD51.OUT" 2>/dev/null)" = "P1,C,C,1, 0         " ] ||
  e2e_fail handback "record 51 is [$(cat "$dir/RECORD51.OUT" 2>/dev/null)]"

# The missing-file stop: its line, exit status 2.
dir=$(e2e_work missing)
rm "$dir/VORK.TMP"
e2e_start missing "$dir"
e2e_wait_for missing "MISSING FILE 'C:VORK.TMP'"
e2e_expect_end missing "$dir" 2

# The error trap: a parameter file that ends early.
dir=$(e2e_work trap)
printf '0,"?O","\x1f"\r\n' > "$dir/VORK.TMP"
e2e_start trap "$dir"
e2e_wait_for trap "VORK9:  ERROR  62"  # the number in its text form: sign, then digits
e2e_expect_end trap "$dir" 1

# The insert-disk dialogue when VORK.EXE is nowhere: a key shows it again, Esc ends the run.
dir=$(e2e_work dialogue)
rm "$dir/VORK.EXE"
e2e_start dialogue "$dir"
if e2e_wait_for dialogue "PRESS ANY KEY WHEN READY OR Esc TO END EXECUTION:"; then
  e2e_expect_row dialogue 1 25 "** FILE 'VORK.EXE' IS MISSING! **"
  e2e_expect_row dialogue 3 1 "INSERT DISK CONTAINING MISSING FILE IN DRIVE 'A'"
  e2e_expect_row dialogue 4 1 "PRESS ANY KEY WHEN READY OR Esc TO END EXECUTION:"
  # While the run waits for a key the terminal is raw: no line editing, no echo.
  modes=$(stty -F "$(e2e_tmux display-message -p -t dialogue '#{pane_tty}')" -a)
  case "$modes" in
    *-icanon*-echo\ *) ;;
    *) e2e_fail dialogue "terminal not raw during the run: $modes" ;;
  esac
  e2e_keys dialogue x
  e2e_wait_for dialogue "PRESS ANY KEY WHEN READY OR Esc TO END EXECUTION:"
  e2e_keys dialogue Escape
  e2e_wait_for dialogue "** MISSING FILE EXIT **" && e2e_expect_row dialogue 1 1 "** MISSING FILE EXIT **"
fi
e2e_expect_end dialogue "$dir" 3

# A cursor key and a function key in the dialogue are keys like any other, not an Esc.
dir=$(e2e_work sequences)
rm "$dir/VORK.EXE"
e2e_start sequences "$dir"
if e2e_wait_for sequences "END EXECUTION:"; then
  e2e_keys sequences Up
  e2e_keys sequences F1
  sleep 0.3  # no screen change to wait on: give the keys time to be (wrongly) taken as Esc
  if e2e_screen sequences | grep -qF "MISSING FILE EXIT"; then
    e2e_fail sequences "an escape sequence was taken as Esc"
  fi
  e2e_keys sequences Escape
  e2e_wait_for sequences "** MISSING FILE EXIT **"
fi
e2e_expect_end sequences "$dir" 3

# Signals sent from outside that end the program while it waits in the dialogue, a crash
# among them: the terminal is put back and the program ends as the signal ends it.
for signal in INT TERM HUP SEGV XCPU USR1 ALRM; do
  name="signal-$signal"
  dir=$(e2e_work "$name")
  rm "$dir/VORK.EXE"
  e2e_start "$name" "$dir"
  if e2e_wait_for "$name" "END EXECUTION:"; then
    pid=$(e2e_pid "$name")
    [ -n "$pid" ] && kill -s "$signal" "$pid"
  fi
  e2e_wait_for "$name" "RUN IS OVER"
  cmp -s "$dir/stty.before" "$dir/stty.after" ||
    e2e_fail "$name" "terminal modes not restored after SIG$signal"
  # A sanitizer build reports a crash itself and ends with its own status.
  if [ "$signal" != SEGV ] || ! ldd "$E2E_BUILD/vork9" | grep -q libasan; then
    [ "$(cat "$dir/exit.status")" = $((128 + $(kill -l "$signal"))) ] ||
      e2e_fail "$name" "exit status $(cat "$dir/exit.status") after SIG$signal"
  fi
done

# While the run owns the keyboard Ctrl-\ is a key like any other (the dialogue asks again) and
# Ctrl-C is the user's stop, taken as Esc.
dir=$(e2e_work control-keys)
rm "$dir/VORK.EXE"
e2e_start control-keys "$dir"
if e2e_wait_for control-keys "END EXECUTION:"; then
  e2e_tmux send-keys -t control-keys -H 1c  # the byte Ctrl-\ sends
  sleep 0.3  # no screen change to wait on: give the key time to (wrongly) end the run
  e2e_screen control-keys | grep -qF "RUN IS OVER" && e2e_fail control-keys "Ctrl-\\ ended the run"
  e2e_keys control-keys C-c
  e2e_wait_for control-keys "** MISSING FILE EXIT **"
fi
e2e_expect_end control-keys "$dir" 3

# Ctrl-Z: while the run stands stopped the terminal is in its own modes; continued, the run
# makes the keyboard raw again and draws its screen anew over what the shell wrote meanwhile.
# The run needs a job-control shell around it, as in a person's terminal; this one brings the
# stopped run back to the foreground when the test says so.
dir=$(e2e_work stopped)
rm "$dir/VORK.EXE"
e2e_tmux new-session -d -s stopped -x 80 -y 25 \
  "cd '$dir' && stty -g > stty.before && bash -c 'set -m; \"\$0\"; while [ -n \"\$(jobs -s)\" ]; do until [ -e CONTINUE ]; do sleep 0.05; done; rm CONTINUE; fg > /dev/null; done; echo \$? > exit.status' '$E2E_BUILD/vork9'; stty -g > stty.after; echo 'RUN IS OVER'; exec sleep 600"
if e2e_wait_for stopped "END EXECUTION:"; then
  pid=$(pgrep -x vork9 -s "$(e2e_tmux display-message -p -t stopped '#{pane_pid}')" | head -n 1)
  tty=$(e2e_tmux display-message -p -t stopped '#{pane_tty}')
  kill -s TSTP "$pid"
  deadline=$((SECONDS + E2E_WAIT_SECONDS))
  until ps -o stat= -p "$pid" | grep -q T || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
  ps -o stat= -p "$pid" | grep -q T || e2e_fail stopped "Ctrl-Z did not stop the run"
  [ "$(stty -F "$tty" -g)" = "$(cat "$dir/stty.before")" ] ||
    e2e_fail stopped "terminal not in its own modes while the run is stopped"
  printf '\033[2J\033[HSHELL OUTPUT WHILE STOPPED' > "$tty"
  e2e_wait_for stopped "SHELL OUTPUT WHILE STOPPED"
  touch "$dir/CONTINUE"
  e2e_wait_for stopped "END EXECUTION:"
  case "$(stty -F "$tty" -a)" in
    *-icanon*) ;;
    *) e2e_fail stopped "keyboard not raw again after the run continued" ;;
  esac
  e2e_keys stopped Escape
  e2e_wait_for stopped "** MISSING FILE EXIT **"
fi
e2e_expect_end stopped "$dir" 3

# A menu program that cannot be started: the error line stands below the loading notice, where
# the cursor was left, and the terminal is back in its modes.
dir=$(e2e_work no-exec)
chmod -x "$dir/VORK.EXE"
e2e_start no-exec "$dir"
if e2e_wait_for no-exec "VORK9:  ERROR  75"; then
  line=$(e2e_screen no-exec | grep -n "VORK9:  ERROR  75" | cut -d: -f1)
  [ "$line" -gt 11 ] || e2e_fail no-exec "the error line stands on row $line, above the loading notice"
fi
e2e_expect_end no-exec "$dir" 1

# Keys typed before the run starts wait for it: an Esc typed ahead aborts at the first poll,
# before the network is read, and hands back with status 0.
dir=$(e2e_work typed-ahead)
e2e_start typed-ahead "$dir" 80 25 held
e2e_keys typed-ahead Escape
sleep 0.2  # let the terminal take the key in before the run starts
touch "$dir/GO"
if e2e_wait_for typed-ahead "CALCULATIONS ABORTED - PRESS ANY KEY:"; then
  e2e_keys typed-ahead x
fi
e2e_wait_for typed-ahead "MENU PROGRAM STARTED"
e2e_expect_end typed-ahead "$dir" 0
[ -e "$dir/VORK.CAL" ] || e2e_fail typed-ahead "the network was read although Esc came first"
case "$(cat "$dir/RECORD51.OUT" 2>/dev/null)" in
  "P1,C,C,1, 0"*) ;;
  *) e2e_fail typed-ahead "record 51 after the typed-ahead Esc: $(cat "$dir/RECORD51.OUT")" ;;
esac

# A terminal smaller than 80 x 25: a one-line notice, and the run goes on to its end.
# The loading notice clears the screen over it, so the notice is read from the output stream.
dir=$(e2e_work small)
e2e_start small "$dir" 70 20 held
e2e_tmux pipe-pane -o -t small "cat > '$dir/terminal.log'"
touch "$dir/GO"
e2e_wait_for small "MENU PROGRAM"
e2e_expect_end small "$dir" 0
grep -qF "THE TERMINAL IS SMALLER THAN 80 X 25" "$dir/terminal.log" ||
  e2e_fail small "no notice of the small terminal"

e2e_report
