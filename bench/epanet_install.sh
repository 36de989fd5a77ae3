# Sourced by the side-by-side benchmarks: epanet-js from the npm registry into the build folder,
# once, with the solving script beside it. Needs $build and $root; sets $epanet.
epanet="$build/epanet"
if [ ! -d "$epanet/node_modules/epanet-js" ]; then
  mkdir -p "$epanet"
  (cd "$epanet" && npm install --no-audit --no-fund --silent epanet-js@0.9.0 >/dev/null)
fi
cp "$root/bench/epanet_solve.mjs" "$epanet/"
