#!/usr/bin/env bash
# `make run`: on a clean clone it builds the calculation stage and the menu program and nothing
# else (the tests, fuzz targets and benchmarks wait for `make test`); at the end it says the
# outcome in words, without a make error for a calculation that ran to its results (hmd: exit
# status 4), with one for a project refused.
# The clone is configured for real and ninja asked what its build would run: seconds, not the
# minutes of a build. The outcome is that of a real `make run` on the tests' own build,
# which has the programs already.
# Usage: make_run_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL  # a make of its own, not a part of the make that runs the tests
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# A clean clone: what git holds (the working tree's changes included, so that the test checks
# the Makefile it stands beside), without any build folder.
clone="$root/clone"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  mkdir -p "$clone"
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    (cd "$source_dir" && xargs -0 cp --parents -t "$clone" 2>/dev/null)
else
  cp -r "$source_dir" "$clone"
  rm -rf "$clone"/build*
fi
[ -f "$clone/Makefile" ] || { echo "no clone made"; exit 1; }

make -s -C "$clone" configure BUILD=build CMAKE_ARGS= DEPS=: > "$root/configure.log" 2>&1 ||
  { cat "$root/configure.log"; echo "the clone does not configure"; exit 1; }
# The targets `make run` builds, as make would ask for them; then every command a build of
# them runs from scratch, as ninja lists them.
[ -f "$clone/build/build.ninja" ] || { echo "SKIPPED: the build is not made by ninja"; exit 77; }
build_command=$(make -n -C "$clone" run BUILD=build DEPS=: | grep -m1 -- '--build')
targets=$(sed -n 's/.*--target \([^;&|]*\).*/\1/p' <<<"$build_command")
[ -n "$targets" ] || fail "make run builds every target: $build_command"
# shellcheck disable=SC2086  # the targets are words
ninja -C "$clone/build" -t commands $targets > "$root/commands.log" 2>&1 ||
  { cat "$root/commands.log"; fail "ninja does not know the targets $targets"; }
programs=$(grep -o -- '-o [^ ]*' "$root/commands.log" | grep -v -e '\.o$' -e '\.a$' -e '\.gch$' | sort | tr '\n' ' ')
[ "$programs" = "-o vork-menu -o vork9 " ] ||
  fail "make run builds the programs [$programs], not vork9 and the menu program alone"
grep -q -e "vork_tests.dir" -e "vork_bench.dir" -e "fuzz/" "$root/commands.log" &&
  fail "make run compiles tests, benchmarks or fuzz targets"
steps=$(wc -l < "$root/commands.log")
all=$(ninja -C "$clone/build" -t commands | wc -l)
echo "make run builds in $steps of the $all commands of make build"

# The outcome in words, with make's own status.
export VORK_RUN_FOLDER="$root/run"
make -s -C "$source_dir" run BUILD="$build" DEPS=: SAMPLE=hmd < /dev/null > "$root/hmd.log" 2>&1
status=$?
[ $status -eq 0 ] || fail "hmd: make ended with $status, not 0"
tail -1 "$root/hmd.log" | grep -qx "EXIT STATUS 4: CONVERGED, BUT THE DEMAND-NODE CHECK FOUND A MORE DEMANDING NODE AND NO RECALCULATION FOLLOWED (ESC AT EITHER PROMPT): THE DESIGN IS NOT ADEQUATE, FOR THIS REASON AT LEAST" ||
  fail "hmd: the last line is $(tail -1 "$root/hmd.log")"
grep -q "Error" "$root/hmd.log" && fail "hmd: make reported an error"
refused="$root/refused"
mkdir -p "$refused"
sed '0,/^k_factor = 5.6/s//k_factor = 56/' "$source_dir/examples/tree/tree.toml" > "$refused/tree.toml"
make -s -C "$source_dir" run BUILD="$build" DEPS=: PROJECT="$refused" < /dev/null > "$root/refused.log" 2>&1
status=$?
[ $status -ne 0 ] || fail "a refused project ended make without an error"
grep -q "^EXIT STATUS 2: PROJECT REFUSED" "$root/refused.log" ||
  { cat "$root/refused.log"; fail "a refused project is not said in words"; }

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "make run builds the two programs it needs and says how the calculation ended"
