#!/usr/bin/env bash
# The vork command as a designer and a script use it: each outcome of `vork calc` with its exit
# status, its words and the files it leaves (a table: adequate, not adequate, refused, failed,
# not confirmed, flagged); `vork check` listing several faults at once; `vork new` giving a
# project that checks and calculates; the help, the version and a command line it refuses.
# No work folder is left behind.
# Usage: vork_command_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
export LC_ALL=C  # ls lists a folder in byte order
export VORK_DATE=2026-12-24  # the day of every calculation: the samples' flow tests are current
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export TMPDIR="$root/tmp"  # where vork makes its work folders: empty again after each command
mkdir -p "$TMPDIR"
vork="$build/vork"
failures=0
fail() { echo "FAIL: $1"; echo "---- output:"; cat "$root/out"; echo "----"; failures=$((failures + 1)); }
listing() { (cd "$1" && ls -A | tr '\n' ' '); }

# A project folder holding a copy of a sample or of a test project.
project() {  # folder source.toml [project file]
  mkdir -p "$1"
  cp "$2" "$1/"
  [ -z "${3:-}" ] || cp "$3" "$1/"
}
project "$root/tree" "$source_dir/examples/tree/tree.toml" "$source_dir/examples/tree/TREE.VRK"
project "$root/grid" "$source_dir/examples/grid/grid.toml" "$source_dir/examples/grid/GRID.VRK"
project "$root/hmd" "$source_dir/examples/hmd/hmd.toml" "$source_dir/examples/hmd/HMD.VRK"
project "$root/flags" "$source_dir/tests/menu/projects/flags.toml"
project "$root/old" "$source_dir/examples/tree/tree.toml" "$source_dir/examples/tree/TREE.VRK"
project "$root/typo" "$source_dir/tests/menu/projects/k_factor_typo.toml"
project "$root/noconv" "$source_dir/tests/menu/projects/no_convergence.toml"
# A calculation that fails after one that converged: the folder keeps the converged set.
project "$root/failed" "$source_dir/examples/tree/tree.toml" "$source_dir/examples/tree/TREE.VRK"
"$vork" calc "$root/failed" > /dev/null 2>&1
sed -i 's/^default_c_factor = 120$/default_c_factor = 120\nallowable_imbalance = 0.0000001/' \
  "$root/failed/tree.toml"
cp -r "$root/failed" "$root/failed.before"

set_of() {  # NAME: the files a converged calculation leaves beside the description
  echo "$1-nodes.csv $1-pipes.csv $1.OUT $1.VRK $1.html $1.json"
}

# what | arguments | exit status | a line it must print | the files the folder then holds
cases=(
  "adequate|calc $root/tree|0|DESIGN ADEQUATE|$(set_of TREE) tree.toml"
  "not adequate|calc $root/grid/grid.toml|6|  1. SUPPLY AT NODE 1 INSUFFICIENT BY 2.98 PSI|$(set_of GRID) grid.toml"
  "refused|calc $root/typo|2|$root/typo/k_factor_typo.toml: NODE 3: K-FACTOR 56 LIES OUTSIDE 1.4 TO 40; WRITE unusual_k_factor = true AT THE NODE IF IT IS MEANT|k_factor_typo.toml"
  "failed|calc $root/noconv|3|ERROR.  MAX ITERATIONS EXCEEDED|no_convergence.toml"
  "failed after a converged one|calc $root/failed|3|THE CALCULATION FAILED OR WAS ABORTED: NO RESULTS WERE WRITTEN.|$(set_of TREE) tree.toml"
  "not confirmed|calc $root/hmd|4|DESIGN NOT CONFIRMED: NODE 43 IS MORE DEMANDING THAN DESIGN NODE 53|$(set_of HMD) hmd.toml"
  "warned|calc $root/old|5|    FLOW TEST OF SUPPLY NODE 1 DATED 2026-11-03 IS OLDER THAN 12 MONTHS|$(set_of TREE) tree.toml"
  "failing checks|calc $root/flags|6|  1. NEGATIVE PRESSURE AT NODE 9: CHECK ELEVATIONS|$(set_of FLAGS) flags.toml"
  "recalculated|calc --recalculate $root/hmd|6|CONVERGED. DESIGN NODE 43 CONFIRMED AS THE HYDRAULICALLY MOST DEMANDING NODE.|$(set_of HMD) hmd.toml"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what arguments expected line files <<<"$entry"
  date=$VORK_DATE
  [ "$what" != warned ] || date=2028-06-01  # the flow test of 2026-11-03 is then old
  # shellcheck disable=SC2086  # the arguments are words without blanks
  VORK_DATE=$date "$vork" $arguments > "$root/out" 2>&1
  status=$?
  [ $status -eq "$expected" ] || fail "$what: exit status $status, not $expected"
  grep -qxF -- "$line" "$root/out" || fail "$what: no line '$line'"
  folder=$(dirname "${arguments##* }/x")
  [ -d "${arguments##* }" ] || folder=$(dirname "${arguments##* }")
  [ "$(listing "$folder")" = "$files " ] || fail "$what: the folder holds $(listing "$folder")"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$what: left in TMPDIR: $(ls -A "$TMPDIR")"
done

# What came back is what the calculation wrote: the tree's results file is the sample's as the
# menu program calculates it, and the summary's figures those of the page and the JSON.
VORK_RUN_FOLDER="$root/menu" bash "$source_dir/menu/run-sample.sh" "$build" tree \
  < /dev/null > /dev/null 2>&1
cmp -s "$root/tree/TREE.OUT" "$root/menu/tree/TREE.OUT" || fail "vork's TREE.OUT is not the menu program's"
cmp -s "$root/tree/TREE.VRK" "$root/menu/tree/TREE.VRK" || fail "vork's TREE.VRK is not the menu program's"
grep -q '"margin": 9.37,' "$root/tree/TREE.json" || fail "TREE.json does not give the margin of 9.37 psi"
grep -q '"exit_status": 0,' "$root/tree/TREE.json" || fail "TREE.json does not give the exit status"
# The failed calculation left the converged set as it was, byte for byte, and says so.
"$vork" calc "$root/failed" > "$root/out" 2>&1
grep -q "^THE RESULTS IN $root/failed ARE THOSE OF THE LAST COMPLETED CALCULATION, " "$root/out" ||
  fail "the failed calculation does not say which results the folder keeps"
for file in $(set_of TREE); do
  cmp -s "$root/failed/$file" "$root/failed.before/$file" || fail "the failed calculation changed $file"
done
# The recalculation's node is kept in the project file for the next calculations.
grep -q "DESIGN NODE 43" "$root/hmd/HMD.VRK" || fail "HMD.VRK does not keep design node 43"

# `vork check`: every fault at once on stderr, then their count; status 2. A sound project:
# ready, status 0, nothing written.
cp "$source_dir/tests/menu/projects/three_faults.toml" "$root/faults.toml"
"$vork" check "$root/faults.toml" > "$root/out" 2>&1
status=$?
[ $status -eq 2 ] || fail "check: exit status $status, not 2"
for fault in "NODES 31, 32 ARE NOT CONNECTED TO ANY SUPPLY" \
  "PIPES 2 AND 3 BOTH JOIN NODES 2 AND 3: MAKE THEM ONE PIPE" \
  "NODE 3: K-FACTOR 56 LIES OUTSIDE 1.4 TO 40"; do
  grep -qF "$root/faults.toml: $fault" "$root/out" || fail "check: no fault '$fault'"
done
grep -qx "3 FAULTS: THE PROJECT CANNOT BE CALCULATED" "$root/out" || fail "check: no count of the faults"
# The description's own faults, all of them, each with its line.
sed -e '0,/^k_factor = 5.6/s//k_facter = 5.6/' -e '0,/^length = 12$/s//length = "12 ft"/' \
  "$source_dir/examples/tree/tree.toml" > "$root/typos.toml"
"$vork" check "$root/typos.toml" > "$root/out" 2>&1
[ $? -eq 2 ] || fail "check: a description with two faults not refused with 2"
[ "$(grep -c "^$root/typos.toml: LINE [0-9]*: " "$root/out")" -eq 2 ] ||
  fail "check: the description's two faults are not listed with their lines"
grep -qF "DID YOU MEAN 'k_factor'?" "$root/out" || fail "check: the misspelt key not named"
project "$root/checked" "$source_dir/examples/tree/tree.toml"
(cd "$root/checked" && "$vork" check) > "$root/out" 2>&1 || fail "check: a sound project refused"
grep -qx "9 NODES, 8 ELEMENTS, 15 ELEMENT ROWS: READY TO CALCULATE" "$root/out" ||
  fail "check: a sound project not said ready"
[ "$(listing "$root/checked")" = "tree.toml " ] || fail "check wrote $(listing "$root/checked")"

# `vork new`: a commented starter that checks and calculates, its design node confirmed; a
# folder that holds something is refused.
"$vork" new "$root/new job" > "$root/out" 2>&1 || fail "new: exit status $?"
grep -qx "NEW PROJECT NEWJOB IN $root/new job: newjob.toml" "$root/out" || fail "new: not said"
grep -qF "  vork calc '$root/new job'" "$root/out" || fail "new: no command to calculate it"
"$vork" check "$root/new job" > "$root/out" 2>&1 || fail "new: the starter does not check"
"$vork" calc "$root/new job" > "$root/out" 2>&1 || fail "new: the starter calculates with status $?"
grep -qx "CONVERGED. DESIGN NODE 22 CONFIRMED AS THE HYDRAULICALLY MOST DEMANDING NODE." "$root/out" ||
  fail "new: the starter's design node is not confirmed"
"$vork" new "$root/new job" > "$root/out" 2>&1 && fail "new: a folder with a project taken again"
"$vork" new --name "TOO-LONG-NAME" "$root/other" > "$root/out" 2>&1 && fail "new: a bad name taken"
[ ! -e "$root/other" ] || fail "new: a bad name made the folder"

# --pdf: the page printed by the browser beside the rest; without a browser the calculation is
# written all the same, its status unchanged, and the missing PDF said.
project "$root/pdf" "$source_dir/examples/tree/tree.toml"
env -u VORK_BROWSER PATH=/nonexistent "$vork" calc --pdf "$root/pdf" > "$root/out" 2>&1 ||
  fail "--pdf without a browser: exit status $?"
grep -qx "NO BROWSER TO PRINT WITH: INSTALL DEBIAN'S chromium, OR NAME ONE IN VORK_BROWSER; TREE.pdf IS NOT WRITTEN." "$root/out" ||
  fail "--pdf without a browser: not said"
[ "$(listing "$root/pdf")" = "$(set_of TREE) tree.toml " ] || fail "--pdf without a browser: $(listing "$root/pdf")"
browser=${VORK_BROWSER:-$(command -v chromium || command -v chromium-browser || true)}
if [ -n "$browser" ]; then
  VORK_BROWSER=$browser "$vork" calc --pdf "$root/pdf" > "$root/out" 2>&1 || fail "--pdf: exit status $?"
  [ "$(head -c 5 "$root/pdf/TREE.pdf" 2>/dev/null)" = "%PDF-" ] || fail "--pdf: no TREE.pdf"
  grep -q "^WRITTEN TO $root/pdf: .*TREE.pdf" "$root/out" || fail "--pdf: TREE.pdf not named"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "--pdf: left in TMPDIR: $(ls -A "$TMPDIR")"
else
  echo "no browser: the PDF itself is not made here (install Debian's chromium)"
fi

# Help, version and a command line it refuses.
"$vork" --version > "$root/out" 2>&1 || fail "--version: exit status $?"
grep -Eqx "vork [0-9]+\.[0-9]+\.[0-9]+" "$root/out" || fail "--version: not 'vork X.Y.Z'"
"$vork" --help > "$root/out" 2>&1 || fail "--help: exit status $?"
for status in 0 2 3 4 5 6; do
  grep -q "^  $status  " "$root/out" || fail "--help: exit status $status not listed"
done
for command in calc check new; do
  "$vork" "$command" --help > "$root/out" 2>&1 || fail "$command --help: exit status $?"
  grep -q "^usage: vork $command" "$root/out" || fail "$command --help: no usage"
done
"$vork" calc --frobnicate "$root/tree" > "$root/out" 2>&1
[ $? -eq 2 ] && grep -q "^vork: calc: no option '--frobnicate'" "$root/out" || fail "a bad option not refused"
"$vork" > "$root/out" 2>&1
[ $? -eq 2 ] && grep -q "^usage: vork calc" "$root/out" || fail "no command: no usage"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "vork calc, check and new end as documented"
