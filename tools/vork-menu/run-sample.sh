#!/usr/bin/env bash
# Calculates a sample project, or a project of one's own, in a fresh work folder with the stand-in
# menu program. Usage:
#   run-sample.sh BUILD_DIR SAMPLE          examples/SAMPLE in BUILD_DIR/run/SAMPLE
#   run-sample.sh BUILD_DIR --project DIR   the project in DIR (NAME.toml and its NAME.VRK) in
#                                           BUILD_DIR/run/project-DIRNAME; the results file, the
#                                           project file and the report come back into DIR
# The work folder is emptied first and gets the project, the menu program as VORK.EXE and the
# calculation program as VORK9; the menu program is started there. VORK_RUN_FOLDER names another
# folder for the work folders than BUILD_DIR/run.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)

# Lays the menu and calculation programs in the work folder and goes there.
enter_work_folder() {
  cp "$build/tools/vork-menu/vork-menu" "$work/VORK.EXE"
  cp "$build/vork9" "$work/VORK9"
  cd "$work"
  echo "Work folder: $work"
}

if [ "${2:-}" != "--project" ]; then
  sample=${2:-tree}
  source_dir="$root/examples/$sample"
  if [ ! -f "$source_dir/$sample.toml" ]; then
    samples=$(cd "$root/examples" && for d in */; do [ -f "$d${d%/}.toml" ] && printf '%s ' "${d%/}"; done)
    echo "No sample project '$sample'. Samples: $samples" >&2
    exit 2
  fi
  work="${VORK_RUN_FOLDER:-$build/run}/$sample"
  rm -rf "$work"
  mkdir -p "$work"
  cp -p "$source_dir"/* "$work"/
  enter_work_folder
  exec ./VORK.EXE
fi

project_dir=${3:?usage: run-sample.sh BUILD_DIR --project DIR}
if [ ! -d "$project_dir" ]; then
  echo "No folder '$project_dir'." >&2
  exit 2
fi
project_dir=$(cd "$project_dir" && pwd)
shopt -s nullglob nocaseglob
descriptions=("$project_dir"/*.toml)
if [ ${#descriptions[@]} -ne 1 ]; then
  echo "The folder $project_dir must hold one project description (*.toml);" \
    "it holds ${#descriptions[@]}." >&2
  exit 2
fi
work="${VORK_RUN_FOLDER:-$build/run}/project-$(basename "$project_dir")"
rm -rf "$work"
mkdir -p "$work"
cp -p "${descriptions[0]}" "$project_dir"/*.vrk "$work"/
enter_work_folder
status=0
./VORK.EXE || status=$?

# What the cycle wrote comes back, each file whole: copied beside its old self under a hidden
# name and renamed over it in one step. The hand-off files and the programs stay behind. The
# menu program deletes the results of an earlier calculation when it prepares a new one; so does
# this, once a calculation was prepared.
back=()
for file in *; do
  case "${file^^}" in
    VORK.EXE | VORK9 | VORK.DEF | VORK.TMP | VORK.CAL | VORKPRJ.STP | *.TOML) continue ;;
  esac
  [ -f "$file" ] || continue
  cmp -s "$file" "$project_dir/$file" && continue
  cp -p "$file" "$project_dir/.$file.new"
  sync "$project_dir/.$file.new"
  mv -f "$project_dir/.$file.new" "$project_dir/$file"
  back+=("$file")
done
if [ -f VORK.DEF ]; then
  for vrk in *.vrk; do
    results=("${vrk%.*}".[o]ut)
    [ ${#results[@]} -gt 0 ] && continue
    for old in "$project_dir/${vrk%.*}".[o]ut "$project_dir/${vrk%.*}".[h]tml \
      "$project_dir/${vrk%.*}".[j]son "$project_dir/${vrk%.*}"-{nodes,pipes}.[c]sv; do
      rm -f "$old"
      echo "Removed $old: the results of an earlier calculation." >&2
    done
  done
fi
[ ${#back[@]} -gt 0 ] && echo "Written to $project_dir: ${back[*]}"
exit $status
