#!/usr/bin/env bash
# The layers of src/ and the engineer's layer (menu/) above them, as the build holds them:
# compiled with a layer's own flags (as the build compiles its sources), an include of each layer
# it does not link fails, and one of a layer below it compiles; no layer of src/ can include the
# engineer's layer. No source of the calculation core, the network model or the files names the
# run or the console.
# Usage: layering_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "no $commands"; exit 77; }

failed=0
includes=$(grep -rn '#include "driver/\|#include "console/' "$source/src/solver" "$source/src/results" \
  "$source/src/network" "$source/src/files" || true)
includes+=$(grep -rn '#include "menu/' "$source/src" || true)
if [ -n "$includes" ]; then
  echo "the core or the files include the run or the console, or src/ the engineer's layer:"
  echo "$includes"
  failed=1
fi

# Each layer, the layers it may include, and a header of each layer.
declare -A below=(
  [common]=""
  [network]="common"
  [solver]="common network"
  [results]="common network"
  [console]="common"
  [files]="common"
  [driver]="common network solver results console files"
  [menu]="common network solver results console files driver"
)
declare -A header=(
  [common]=common/fault.h [network]=network/element_table.h
  [solver]=solver/newton_iteration.h [results]=results/results_file.h
  [console]=console/console.h [files]=files/drives.h [driver]=driver/run_state.h
  [menu]=menu/common/text.h
)
# Where each layer's sources are.
folder_of() { if [ "$1" = menu ]; then echo menu; else echo "src/$1"; fi; }

probes=$(mktemp -d)
trap 'rm -rf "$probes"' EXIT
for layer in "${!below[@]}"; do
  # The compile command of one of the layer's sources, its flags kept, its source and output
  # replaced by a probe checked for syntax only.
  flags=$(python3 - "$commands" "$source/$(folder_of "$layer")/" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].startswith(sys.argv[2]):
        args = shlex.split(entry["command"])
        kept, skip = [], False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = a != "-c"
                continue
            if a == entry["file"] or a in ("-MD", "-MMD"):
                continue
            kept.append(a)
        print(args[0], " ".join(shlex.quote(k) for k in kept))
        break
PY
)
  [ -n "$flags" ] || { echo "no compile command for $(folder_of "$layer")"; failed=1; continue; }
  for other in "${!header[@]}"; do
    [ "$other" = "$layer" ] && continue
    allowed=0
    for b in ${below[$layer]}; do [ "$b" = "$other" ] && allowed=1; done
    probe="$probes/$layer-$other.cpp"
    printf '#include "%s"\n' "${header[$other]}" > "$probe"
    # The probe stands in the layer's own folder of the build's links, as a source of the layer.
    status=0
    eval "$flags -fsyntax-only -x c++ \"$probe\"" > "$probes/$layer-$other.log" 2>&1 || status=$?
    if [ "$allowed" = 1 ] && [ "$status" != 0 ]; then
      echo "$(folder_of "$layer") cannot include ${header[$other]}, a layer below it:"
      head -5 "$probes/$layer-$other.log"
      failed=1
    elif [ "$allowed" = 0 ] && [ "$status" = 0 ]; then
      echo "$(folder_of "$layer") can include ${header[$other]}, a layer it does not link"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "layers held: each includes only the layers below it"
exit "$failed"
