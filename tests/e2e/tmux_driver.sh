# Helpers for driving the real vork9 inside tmux at 80 x 25: a private server socket, a work
# folder per case, waits on what the screen shows (never on sleeps alone), and checks of the
# terminal's modes before and after the run. Sourced by the terminal end-to-end tests with
# their arguments, the build folder and the source folder.

E2E_BUILD=$(cd "$1" && pwd)
E2E_SOURCE=$(cd "$2" && pwd)
if ! command -v tmux > /dev/null; then
  echo "tmux is not installed: terminal tests skipped"
  exit 77
fi

E2E_SOCKET="vork-e2e-$$"
E2E_ROOT=$(mktemp -d)
E2E_FAILURES=0
E2E_WAIT_SECONDS=${E2E_WAIT_SECONDS:-20}
printf 'set -g status off\nset -g escape-time 0\nset -g remain-on-exit on\n' > "$E2E_ROOT/tmux.conf"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_ROOT/tmux.conf" "$@"; }
e2e_cleanup() {
  e2e_tmux kill-server 2>/dev/null || true
  rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

# A work folder for one case, holding the sample hand-off files and a menu program that
# records that it was started.
e2e_work() {
  local dir="$E2E_ROOT/$1"
  mkdir -p "$dir"
  cp "$E2E_SOURCE"/examples/handoff/* "$dir"/
  cat > "$dir/VORK.EXE" <<'SCRIPT'
#!/bin/sh
dd if=VORK.DEF bs=30 skip=50 count=1 2>/dev/null > RECORD51.OUT
echo "MENU PROGRAM STARTED"
SCRIPT
  chmod +x "$dir/VORK.EXE"
  echo "$dir"
}

# Starts vork9 in a new session of the given size; the shell around it saves the terminal's
# modes before and after and the exit status. With "held", vork9 starts only once the file GO
# appears in the work folder, so the test can first attach to the session's output. The program
# started is vork9 unless E2E_PROGRAM names another (the menu program, say).
e2e_start() {
  local name=$1 dir=$2 columns=${3:-80} rows=${4:-25} hold=${5:-}
  local wait_go=":"
  [ -n "$hold" ] && wait_go="while [ ! -e GO ]; do sleep 0.02; done"
  e2e_tmux new-session -d -s "$name" -x "$columns" -y "$rows" \
    "trap : INT; cd '$dir' && $wait_go && stty -g > stty.before && '${E2E_PROGRAM:-$E2E_BUILD/vork9}'; echo \$? > exit.status; stty -g > stty.after; echo 'RUN IS OVER'; exec sleep 600"
}

e2e_screen() { e2e_tmux capture-pane -p -t "$1"; }

e2e_fail() {
  echo "FAIL [$1]: $2"
  echo "---- screen of $1:"
  e2e_screen "$1" | cat -A | sed 's/\$$//'
  echo "----"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# Waits until the screen shows the text (fixed string) or the deadline passes.
e2e_wait_for() {
  local name=$1 text=$2 deadline=$((SECONDS + E2E_WAIT_SECONDS))
  while [ $SECONDS -lt $deadline ]; do
    if e2e_screen "$name" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "$name" "waited in vain for: $text"
  return 1
}

# Row n (from 1) of the screen.
e2e_row() { e2e_screen "$1" | sed -n "${2}p"; }

# The row's text from a column on, for length characters.
e2e_cells() {
  local line
  line=$(e2e_row "$1" "$2")
  echo "${line:$(($3 - 1)):$4}"
}

e2e_expect_row() {
  local name=$1 row=$2 column=$3 text=$4
  local got
  got=$(e2e_cells "$name" "$row" "$column" "${#text}")
  [ "$got" = "$text" ] || e2e_fail "$name" "row $row column $column shows [$got], not [$text]"
}

e2e_keys() { e2e_tmux send-keys -t "$1" "${@:2}"; }

# Waits for the end of the run, then checks its exit status and that the modes are back.
e2e_expect_end() {
  local name=$1 dir=$2 status=$3
  e2e_wait_for "$name" "RUN IS OVER" || return 1
  local got
  got=$(cat "$dir/exit.status")
  [ "$got" = "$status" ] || e2e_fail "$name" "exit status $got, not $status"
  cmp -s "$dir/stty.before" "$dir/stty.after" ||
    e2e_fail "$name" "terminal modes not restored: $(cat "$dir/stty.before") -> $(cat "$dir/stty.after")"
}

# The process id of vork9 in a session (a child of the session's shell).
e2e_pid() {
  local shell_pid
  shell_pid=$(e2e_tmux display-message -p -t "$1" '#{pane_pid}')
  pgrep -P "$shell_pid" -x vork9
}

e2e_report() {
  if [ "$E2E_FAILURES" -gt 0 ]; then
    echo "$E2E_FAILURES check(s) failed"
    exit 1
  fi
  echo "all terminal checks passed"
}
