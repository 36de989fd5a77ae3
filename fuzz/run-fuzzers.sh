#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a set time on its seeds and
# the corpus it has grown. An input that fails is copied into fuzz/regressions/TARGET, where
# the ordinary tests replay it from then on, and the run ends with an error.
# Usage: run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [TARGET ...]
# CMAKE_ARGS in the environment go to the build's first configure (-DVORK_WERROR=ON in CI).
set -euo pipefail
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
# clang with libFuzzer and its sanitizer runtimes, for this build only.
bash "$root/tools/deps.sh" clang libclang-rt-14-dev
generator=()
command -v ninja > /dev/null && generator=(-G Ninja)
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" -DVORK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} > /dev/null
fi
build=$(cd "$build" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# A failing allocation is the out-of-memory fault the run reports, not a finding.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  log="$build/$target.log"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$root/fuzz/seeds/$target" > "$log" 2>&1 || status=$?
  runs=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log")
  echo "$target: ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
  shopt -s nullglob
  found=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-* \
    "$artifacts"/slow-unit-*)
  shopt -u nullglob
  if [ "$status" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    failed=1
    mkdir -p "$root/fuzz/regressions/$target"
    for input in "${found[@]}"; do mv "$input" "$root/fuzz/regressions/$target/"; done
    echo "$target FAILED (exit $status); inputs kept in fuzz/regressions/$target; log $log"
    tail -n 40 "$log"
  fi
done
exit $failed
