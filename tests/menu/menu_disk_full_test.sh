#!/usr/bin/env bash
# The menu program on a disk that takes no more bytes (file size limit 0): it ends with the
# message naming the fault and the first file it could not write, and the engineer's project
# file is byte for byte as it was.
# Usage: menu_disk_full_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/examples/tree/* "$work"/
cp "$build/vork-menu" "$work/VORK.EXE"
cp "$build/vork9" "$work/VORK9"
cp "$work/TREE.VRK" "$work/before.vrk"
status=0
out=$(cd "$work" && trap '' XFSZ && ulimit -f 0 && ./VORK.EXE </dev/null 2>&1) || status=$?
test "$status" -eq 2 || { echo "exit status $status, not 2"; echo "$out"; exit 1; }
grep -q "ERROR 61: THE DISK IS FULL WRITING V:TREE.VRK" <<<"$out" ||
  { echo "no message"; echo "$out"; exit 1; }
cmp "$work/before.vrk" "$work/TREE.VRK" || { echo "TREE.VRK changed"; ls -l "$work"; exit 1; }
test ! -e "$work/.vork/.TREE.VRK.new" || { echo "the unfinished new file was left behind"; exit 1; }
echo "the project file outlived a full disk"
