#!/usr/bin/env bash
# Calculates a sample project in a fresh work folder: empties BUILD_DIR/run/SAMPLE, copies the
# sample there with the menu program as VORK.EXE and the calculation program as VORK9, and
# starts the menu program. Usage: run-sample.sh BUILD_DIR SAMPLE
# VORK_RUN_FOLDER names another folder for the work folders than BUILD_DIR/run.
set -euo pipefail
build=$(cd "$1" && pwd)
sample=${2:-tree}
root=$(cd "$(dirname "$0")/../.." && pwd)
source_dir="$root/examples/$sample"
if [ ! -f "$source_dir/$sample.toml" ]; then
  echo "No sample project '$sample'. Samples:" \
    "$(cd "$root/examples" && ls -d */ | tr -d / | tr '\n' ' ')" >&2
  exit 2
fi
work="${VORK_RUN_FOLDER:-$build/run}/$sample"
rm -rf "$work"
mkdir -p "$work"
cp -p "$source_dir"/* "$work"/
cp "$build/tools/vork-menu/vork-menu" "$work/VORK.EXE"
cp "$build/vork9" "$work/VORK9"
cd "$work"
echo "Work folder: $work"
exec ./VORK.EXE
