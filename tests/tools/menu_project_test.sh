#!/usr/bin/env bash
# `make run PROJECT=dir` (run-sample.sh --project dir): a project in a folder of its own is calculated in a work folder and
# its results file, updated project file and report page come back into the folder, which gets
# nothing else;
# a folder without a description, or with one that is refused, is left as it was. And a sample
# name that is not one lists the samples, only those.
# Usage: menu_project_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
export LC_ALL=C  # ls lists the folder in byte order
# The day of the calculation is fixed: the sample's flow test must not age into a warning.
export VORK_DATE=2026-12-24
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# A build folder of its own, holding the programs, so the work folders are this test's alone.
mkdir -p "$root/build/tools/vork-menu"
ln -s "$build/vork9" "$root/build/vork9"
ln -s "$build/tools/vork-menu/vork-menu" "$root/build/tools/vork-menu/vork-menu"
build="$root/build"
failures=0
fail() { echo "FAIL: $1"; echo "---- output:"; cat "$root/out"; echo "----"; failures=$((failures + 1)); }
run_project() {
  bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" --project "$1" < /dev/null > "$root/out" 2>&1
}

# The reference: the same project as a sample, in its own work folder.
bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" tree < /dev/null > /dev/null 2>&1 ||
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

# A calculation that never hands back (the calculation program fails to start): the results
# file and the report page of the calculation before go, with nothing in their place.
failed="$root/failed"
mkdir -p "$failed"
cp "$dir"/tree.toml "$dir"/TREE* "$failed"/
VORK_CALCULATION=/bin/false run_project "$failed"
[ "$(cd "$failed" && ls -A | tr '\n' ' ')" = "TREE.VRK tree.toml " ] ||
  fail "a failed calculation left the earlier results: $(cd "$failed" && ls -A | tr '\n' ' ')"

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
bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" nosuch > "$root/out" 2>&1
status=$?
[ $status -eq 2 ] || fail "unknown sample: exit status $status, not 2"
samples=$(cd "$source_dir/examples" && for d in *; do [ -f "$d/$d.toml" ] && printf '%s ' "$d"; done)
grep -qxF "No sample project 'nosuch'. Samples: $samples" "$root/out" ||
  fail "unknown sample: not the list [$samples]"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "a project in its own folder gets its results there"
