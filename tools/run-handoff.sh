#!/usr/bin/env bash
# Runs vork9 on a folder of hand-off files copied into a fresh work folder under the build
# folder: usage run-handoff.sh BUILD_DIR HANDOFF_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$2
work="$build/run/$(basename "$source_dir")"
rm -rf "$work"
mkdir -p "$work"
cp -p "$source_dir"/* "$work"/
cd "$work"
echo "Work folder: $work"
"$build/vork9"
