#!/usr/bin/env bash
# Calculates a sample project, or a project of one's own, in a fresh work folder with the stand-in
# menu program. Usage:
#   run-sample.sh BUILD_DIR SAMPLE          examples/SAMPLE in BUILD_DIR/run/SAMPLE
#   run-sample.sh BUILD_DIR --project DIR   the project in DIR (NAME.toml and its NAME.VRK),
#                                           from the work folder BUILD_DIR/run/project-NAME-KEY
#                                           (KEY from DIR's full path); the set of a completed
#                                           calculation (results file, project file, report
#                                           page) comes back into DIR, whole or not at all
# DIR is taken as it is, whatever it holds ($, quotes, a leading -), and never pasted into a
# command. The work folder is emptied first and gets the menu program as VORK.EXE and the
# calculation program as VORK9; the menu program is started there. VORK_RUN_FOLDER names another
# folder for the work folders than BUILD_DIR/run.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

# Lays the menu and calculation programs in the work folder and goes there.
enter_work_folder() {
  cp "$build/vork-menu" "$work/VORK.EXE"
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
  unset VORK_PROJECT_FOLDER  # the sample is the work folder's own
  rm -rf "$work"
  mkdir -p "$work"
  cp -p "$source_dir"/* "$work"/
  enter_work_folder
  exec ./VORK.EXE
fi

project_dir=${3:?usage: run-sample.sh BUILD_DIR --project DIR}
if [ ! -d "$project_dir" ]; then
  # A folder's name is shown quoted: a control character in it never reaches the terminal raw.
  echo "No folder ${project_dir@Q}." >&2
  exit 2
fi
project_dir=$(cd -- "$project_dir" && pwd -P)
shopt -s nullglob nocaseglob
descriptions=("$project_dir"/*.toml)
if [ ${#descriptions[@]} -ne 1 ]; then
  echo "The folder ${project_dir@Q} must hold one project description (*.toml);" \
    "it holds ${#descriptions[@]}." >&2
  exit 2
fi
# A work folder for each project folder, by its full path: two folders of one name never share
# one. It is held by a lock while the project is calculated; a second run of the same project
# is refused rather than emptying the folder under the first.
runs="${VORK_RUN_FOLDER:-$build/run}"
name=$(basename -- "$project_dir")
name=$(printf '%s' "$name" | tr -c 'A-Za-z0-9._-' '_' | cut -c1-40)
key=$(printf '%s' "$project_dir" | sha256sum | cut -c1-12)
work="$runs/project-$name-$key"
mkdir -p -- "$runs"
exec 9> "$work.lock"
if ! flock -n 9; then
  echo "The project in ${project_dir@Q} is being calculated already (work folder $work)." >&2
  exit 2
fi
rm -rf -- "$work"
mkdir -p -- "$work"
enter_work_folder
# The menu program reads the project in its own folder and brings the set of a completed
# calculation back there itself (results file, project file, report page: each whole, all or
# none); the hand-off files and the calculation's own folder stay in the work folder.
export VORK_PROJECT_FOLDER=$project_dir
status=0
./VORK.EXE || status=$?
case $status in
  0 | 2 | 3 | 4 | 5) ;;
  # The calculation ended without handing back (its error trap, a signal): the menu program
  # says where, and whose results the folder holds.
  *) ./VORK.EXE --outcome "$status" || true ;;
esac
exit $status
