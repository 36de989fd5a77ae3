#!/usr/bin/env bash
# `make run PROJECT=dir` (run-sample.sh --project dir): a project in a folder of its own is
# calculated in a work folder of its own and the set of a completed calculation (results file,
# updated project file, report page) comes back into the folder, which gets nothing else; a
# calculation that does not complete leaves the last set as it was; any folder name is taken as
# it is; a folder without a description, or with one that is refused, is left as it was. And a
# sample name that is not one lists the samples, only those.
# Usage: menu_project_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
export LC_ALL=C  # ls lists the folder in byte order
# The day of the calculation is fixed: the sample's flow test must not age into a warning.
export VORK_DATE=2026-12-24
build=$(cd "$1" && pwd)
real_build=$build
source_dir=$(cd "$2" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
# The folders lie in one whose name is long and unbroken, as an engineer's folders' often are:
# a message naming one wraps on the screen, and the phrase after the name falls across lines.
root="$top/projects-of-the-fire-protection-office-2026-27"
mkdir -p "$root"
# A build folder of its own, holding the programs, so the work folders are this test's alone.
mkdir -p "$root/build"
ln -s "$build/vork9" "$root/build/vork9"
ln -s "$build/vork-menu" "$root/build/vork-menu"
build="$root/build"
failures=0
fail() { echo "FAIL: $1"; echo "---- output:"; cat "$root/out"; echo "----"; failures=$((failures + 1)); }
# The run's words, its lines read as one: a message naming a folder is wrapped at words to the
# screen, and where the folder's name is long a phrase can fall across two lines.
said() { tr '\n' ' ' < "$root/out" | grep -qF "$1"; }
run_project() {
  bash "$source_dir/menu/run-sample.sh" "$build" --project "$1" < /dev/null > "$root/out" 2>&1
}

# The reference: the same project as a sample, in its own work folder.
bash "$source_dir/menu/run-sample.sh" "$build" tree < /dev/null > /dev/null 2>&1 ||
  { echo "the tree sample does not run"; exit 1; }

# A folder with the tree project and the results file of an earlier calculation.
dir="$root/my jobs/tree"
mkdir -p "$dir"
cp "$source_dir"/examples/tree/* "$dir"/
echo "results of an earlier calculation" > "$dir/TREE.OUT"
run_project "$dir" || fail "exit status $?, not 0"
iteration_lines() { grep -cE '^ +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+ *$' "$root/out"; }
first_iterations=$(iteration_lines)
cmp -s "$dir/TREE.OUT" "$build/run/tree/TREE.OUT" || fail "TREE.OUT is not the sample's results file"
cmp -s "$dir/TREE.VRK" "$build/run/tree/TREE.VRK" || fail "TREE.VRK is not the sample's updated file"
listing=$(cd "$dir" && ls -A | tr '\n' ' ')
[ "$listing" = "TREE-nodes.csv TREE-pipes.csv TREE.OUT TREE.VRK TREE.html TREE.json tree.toml " ] ||
  fail "the folder holds: $listing"
grep -q "SUPPLY ADEQUATE" "$dir/TREE.html" || fail "TREE.html is not the report page"

# Again: it calculates anew, from the estimates the first calculation wrote back.
cp "$dir/TREE.VRK" "$root/first.VRK"
run_project "$dir" || fail "second run: exit status $?, not 0"
grep -q "STARTING THE CALCULATION" "$root/out" || fail "the second run did not calculate"
grep -q "^CONVERGED" "$root/out" || fail "the second run did not converge"
# Started from the solved heads, it needs fewer iterations than the first run did.
[ "$(iteration_lines)" -lt "$first_iterations" ] ||
  fail "the second run did not start from the new estimates"

# The set of the last completed calculation stays whole whenever a calculation does not
# complete: the calculation program fails to start, is killed while it writes its results file
# (its remnant stays in the work folder), fills the disk, or fails its recalculation. Each says
# whose results the folder holds.
failed="$root/failed"
mkdir -p "$failed"
cp "$dir"/tree.toml "$dir"/TREE* "$failed"/
set_of() { cat "$1"/TREE* 2>/dev/null | md5sum; }
kept=$(set_of "$failed")
cat > "$root/killed-calculation" <<'CALC'
#!/bin/sh
# Writes the start of a results file where the calculation writes it, then dies as by kill -9.
printf '"SMALL TREE SYSTEM - ONE SUPPLY"\r\n 15 , 1 , 0 ,' > "$VORK_DRIVE_V/TREE.OUT"
kill -9 $$
CALC
cat > "$root/full-disk-calculation" <<CALC
#!/bin/sh
# The calculation itself on a disk that takes 512 bytes of a file: its results file is cut.
ulimit -f 1
exec "$build/vork9"
CALC
chmod +x "$root/killed-calculation" "$root/full-disk-calculation"
for calculation in /bin/false "$root/killed-calculation" "$root/full-disk-calculation"; do
  VORK_CALCULATION=$calculation run_project "$failed"
  status=$?
  [ $status -ne 0 ] || fail "$calculation: exit status 0"
  [ "$(set_of "$failed")" = "$kept" ] ||
    fail "$calculation: the set in the folder changed: $(cd "$failed" && ls -lA)"
  [ "$(cd "$failed" && ls -A | tr '\n' ' ')" = "$listing" ] ||
    fail "$calculation: the folder holds $(cd "$failed" && ls -A | tr '\n' ' ')"
  said "ENDED WITHOUT HANDING BACK" || fail "$calculation: no word of the end"
  said "ARE THOSE OF THE LAST COMPLETED" || fail "$calculation: no word of the set"
  case $calculation in
    */killed-calculation)
      said "ENDED BY SIGNAL 9 (KILLED)" || fail "the kill: not said" ;;
  esac
done
said "WHILE IT WROTE ITS RESULTS FILE V:TREE.OUT" ||
  fail "the full disk: the results file is not named"
said "ON A FAULT OF ITS OWN" || fail "the full disk: not its fault"
# A design-node project converges once, then its recalculation fails: the iteration cannot
# reach an imbalance of a millionth of a psi.
design="$root/design"
mkdir -p "$design"
cp "$source_dir"/examples/design/* "$design"/
run_project "$design" || fail "design: exit status $?, not 0"
kept=$(cat "$design"/DESIGN* | md5sum)
sed -i 's/^mode = "design-node"/&\nallowable_imbalance = 0.000001/' "$design/design.toml"
run_project "$design"
status=$?
[ $status -eq 3 ] || fail "failed recalculation: exit status $status, not 3"
said "ARE THOSE OF THE LAST COMPLETED" ||
  fail "failed recalculation: no word of the set kept"
[ "$(cat "$design"/DESIGN* | md5sum)" = "$kept" ] ||
  fail "failed recalculation: the last set changed"

# Folder names a shell or a command would take for something else: each folder is calculated
# as it is named, and nothing of its name is run or expanded.
for odd in 'cost $HOME' 'back`touch pwned`tick' 'quote"d' '-rf' $'new\nline'; do
  mkdir -p -- "$root/$odd"
  cp "$source_dir/examples/tree/tree.toml" -- "$root/$odd/"
  (cd "$root" && bash "$source_dir/menu/run-sample.sh" "$build" --project "$odd" \
    < /dev/null > "$root/out" 2>&1) || fail "folder '$odd': exit status $?"
  [ -f "$root/$odd/TREE.OUT" ] && [ -f "$root/$odd/TREE.html" ] || fail "folder '$odd': no results"
done
[ ! -e "$root/pwned" ] && [ ! -e pwned ] || fail "a backtick in a folder's name ran a command"
# Through make: the name reaches the recipe unexpanded.
odd='make $b `touch pwned` "q"'
mkdir -p -- "$root/$odd"
cp "$source_dir/examples/tree/tree.toml" "$root/$odd/"
(cd "$root" && VORK_RUN_FOLDER="$root/runs" make -s -C "$source_dir" run BUILD="$real_build" \
  PROJECT="$root/$odd" < /dev/null > "$root/out" 2>&1) || fail "make run PROJECT='$odd': $?"
[ -f "$root/$odd/TREE.OUT" ] || fail "make run PROJECT='$odd': no results in the folder"
[ ! -e "$root/pwned" ] && [ ! -e "$source_dir/pwned" ] || fail "make ran a command of the name"

# Two folders of one name at once: each has its own work folder; the same folder twice at once
# is refused while its first run holds the lock.
for side in left right; do
  mkdir -p "$root/$side/tree"
  cp "$source_dir/examples/tree/tree.toml" "$root/$side/tree/"
done
cat > "$root/slow-calculation" <<CALC
#!/bin/sh
sleep 1
exec "$build/vork9"
CALC
chmod +x "$root/slow-calculation"
VORK_CALCULATION="$root/slow-calculation" bash "$source_dir/menu/run-sample.sh" \
  "$build" --project "$root/left/tree" < /dev/null > "$root/left.out" 2>&1 &
left=$!
sleep 0.3
bash "$source_dir/menu/run-sample.sh" "$build" --project "$root/left/tree" \
  < /dev/null > "$root/again.out" 2>&1
[ $? -eq 2 ] && grep -q "is being calculated already" "$root/again.out" ||
  fail "the same project twice at once was not refused: $(cat "$root/again.out")"
bash "$source_dir/menu/run-sample.sh" "$build" --project "$root/right/tree" \
  < /dev/null > "$root/right.out" 2>&1 || fail "the other folder of the same name: exit $?"
wait $left || fail "the first of two same-named folders: exit $?"
cmp -s "$root/left/tree/TREE.OUT" "$root/right/tree/TREE.OUT" ||
  fail "two same-named folders: their results differ"

# A new project: the description alone; the project file is made.
new="$root/new"
mkdir -p "$new"
cp "$source_dir/examples/tree/tree.toml" "$new/"
run_project "$new" || fail "new project: exit status $?, not 0"
[ -f "$new/TREE.VRK" ] && [ -f "$new/TREE.OUT" ] || fail "new project: no TREE.VRK and TREE.OUT"

# Refused: no description (status 2, nothing written), a description the menu program refuses
# (status 2, the earlier results kept: nothing was calculated).
empty="$root/empty"
mkdir -p "$empty"
run_project "$empty" && fail "a folder without a description was taken"
grep -q "must hold one project description" "$root/out" || fail "no message for the empty folder"
[ -z "$(ls -A "$empty")" ] || fail "the empty folder got files: $(ls -A "$empty")"
sed -i '0,/^k_factor = 5.6/s//k_factor = 56/' "$dir/tree.toml"  # a typo for 5.6
cp "$dir/TREE.OUT" "$root/kept.OUT"
run_project "$dir"
status=$?
[ $status -eq 2 ] || fail "refused description: exit status $status, not 2"
cmp -s "$dir/TREE.OUT" "$root/kept.OUT" || fail "refused description: the results file was touched"

# A sample that is not there: the list names the folders that hold a sample project, only those.
bash "$source_dir/menu/run-sample.sh" "$build" nosuch > "$root/out" 2>&1
status=$?
[ $status -eq 2 ] || fail "unknown sample: exit status $status, not 2"
samples=$(cd "$source_dir/examples" && for d in *; do [ -f "$d/$d.toml" ] && printf '%s ' "$d"; done)
grep -qxF "No sample project 'nosuch'. Samples: $samples" "$root/out" ||
  fail "unknown sample: not the list [$samples]"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "a project in its own folder gets its results there"
