#!/usr/bin/env bash
# `make configure` after a configure that failed: it configures again at once, without
# `make clean`, and the cache the failed attempt left behind does not carry its fault over.
# Usage: make_configure_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$2" && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL  # a make of its own, not a part of the make that runs the tests
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
configure() { make -s -C "$source_dir" configure BUILD="$build" DEPS=: "$@" > "$build.log" 2>&1; }
build_files() { [ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ]; }

# Forced to fail: a compiler that is not there. CMake leaves its cache, but no build files.
if configure CMAKE_ARGS="-DCMAKE_CXX_COMPILER=/nonexistent/c++"; then
  fail "the configure with a missing compiler succeeded"
fi
[ -f "$build/CMakeCache.txt" ] || fail "the failed configure left no cache (the case is not shown)"
build_files && fail "the failed configure left build files"

# The next configure succeeds and leaves the build files.
configure || { fail "the configure after the failed one failed"; cat "$build.log"; }
build_files || fail "no build files after the second configure"
grep -q "/nonexistent/c++" "$build/CMakeCache.txt" && fail "the failed configure's compiler was kept"

# With build files there, nothing is configured again.
stamp=$(stat -c %Y.%s "$build/CMakeCache.txt")
sleep 1
configure || fail "a configure with build files there failed"
[ "$(stat -c %Y.%s "$build/CMakeCache.txt")" = "$stamp" ] || fail "configured again with build files there"
rm -f "$build.log"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "a failed configure is followed by a good one without make clean"
