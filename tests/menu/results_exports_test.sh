#!/usr/bin/env bash
# The exports of every sample, and of the tree sample with its supply taken as its test curve:
# NAME.json against its schema (docs/results.schema.json, with Debian's python3-jsonschema) and
# against the results file NAME.OUT read here on its own (the same figures, to the bit of single
# precision), and the two CSV tables against the JSON.
# Usage: results_exports_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
python=/usr/bin/python3  # Debian's, which has the Debian python3-jsonschema package
if ! "$python" -c "import jsonschema" 2>/dev/null; then
  echo "SKIPPED: no jsonschema for $python: install Debian's python3-jsonschema"
  exit 77
fi
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT

samples=$(cd "$source_dir/examples" && for d in */; do [ -f "$d${d%/}.toml" ] && echo "${d%/}"; done)
projects=()  # folder=NAME of each calculated project
for sample in $samples; do
  VORK_RUN_FOLDER=$runs bash "$source_dir/menu/run-sample.sh" "$build" "$sample" \
    </dev/null >"$runs/$sample.log" 2>&1 || true
  projects+=("$runs/$sample=${sample^^}")
done
curve="$runs/curve-project"
mkdir -p "$curve"
sed 's/^pressure = 65$/supply_model = "curve"/' \
  "$source_dir/examples/tree/tree.toml" > "$curve/tree.toml"
grep -q 'supply_model = "curve"' "$curve/tree.toml" || { echo "the curve project is not made"; exit 1; }
VORK_RUN_FOLDER="$runs/work" bash "$source_dir/menu/run-sample.sh" "$build" \
  --project "$curve" </dev/null >"$runs/curve.log" 2>&1 || true
projects+=("$curve=TREE")

"$python" - "$source_dir/docs/results.schema.json" "${projects[@]}" <<'PY'
import csv, json, math, struct, sys
import jsonschema

schema_path, projects = sys.argv[1], [p.rsplit("=", 1) for p in sys.argv[2:]]
schema = json.load(open(schema_path))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []

def f32(x):
    return struct.unpack("f", struct.pack("f", float(x)))[0]

def same(what, got, expected):
    if got is None or f32(got) != f32(expected):
        failures.append(f"{what}: {got} in the JSON, {expected} in the results file")

def read_out(path):
    """The results file: a quoted title, 13 header values, a node line and an element-detail
    line per row, then the sprinkler lines; items separated by commas."""
    lines = open(path, "rb").read().decode("latin-1").split("\r\n")
    lines = [l for l in lines if l.strip()]
    values = lambda line: [float(v) for v in line.split(",")]
    header = values(lines[1])
    rows = int(header[0])
    nodes = [values(l) for l in lines[2:2 + rows]]
    details = [values(l) for l in lines[2 + rows:2 + 2 * rows]]
    sprinklers = [values(l) for l in lines[2 + 2 * rows:]]
    return header, nodes, details, sprinklers

for folder, name in projects:
    sample = folder.rsplit("/", 1)[1]
    try:
        data = json.load(open(f"{folder}/{name}.json"))
    except OSError as error:
        failures.append(f"{sample}: no {name}.json ({error})")
        continue
    for error in validator.iter_errors(data):
        failures.append(f"{sample}: schema: {error.json_path}: {error.message}")
    header, node_lines, details, sprinkler_lines = read_out(f"{folder}/{name}.OUT")
    calc = data["calculation"]
    same(f"{sample} maximum imbalance", calc["maximum_imbalance"], header[8])
    same(f"{sample} average imbalance", calc["average_imbalance"], header[9])
    same(f"{sample} allowable imbalance", calc["allowable_imbalance"], header[7] or 0.25)
    if header[6] == 1:
        if calc["design_node"] != round(header[2]):
            failures.append(f"{sample}: design node {calc['design_node']}, not {header[2]}")
        same(f"{sample} design pressure", calc["design_pressure"], header[11])

    # Each node's pressure and elevation where the file first gives them: its own node lines,
    # or the far end of an element line for the nodes of given head.
    pressure, elevation = {}, {}
    for line, detail in zip(node_lines, details):
        pressure.setdefault(round(line[0]), line[5])
        elevation.setdefault(round(line[0]), detail[2])
    for detail in details:
        pressure.setdefault(round(detail[10]), detail[14])
        elevation.setdefault(round(detail[10]), detail[12])
    json_nodes = {n["number"]: n for n in data["nodes"]}
    if sorted(json_nodes) != sorted(pressure):
        failures.append(f"{sample}: nodes {sorted(json_nodes)}, not {sorted(pressure)}")
    for number in pressure:
        node = json_nodes.get(number)
        if node is None:
            continue
        same(f"{sample} node {number} pressure", node["pressure"], pressure[number])
        same(f"{sample} node {number} elevation", node["elevation"], elevation[number])

    # Each element's flow, diameter, velocity and friction loss from its first detail line.
    json_pipes = {p["element"]: p for p in data["pipes"]}
    seen = set()
    for line, detail in zip(node_lines, details):
        element = round(detail[5])
        if element in seen:
            continue
        seen.add(element)
        pipe = json_pipes.get(element)
        if pipe is None:
            failures.append(f"{sample}: element {element} missing")
            continue
        same(f"{sample} element {element} flow", pipe["flow"], abs(line[2]))
        if pipe["kind"] == "pipe":
            same(f"{sample} element {element} diameter", pipe["diameter"], detail[6])
            same(f"{sample} element {element} velocity", pipe["velocity"], abs(detail[17]))
        if pipe["kind"] in ("pipe", "supply-curve"):
            same(f"{sample} element {element} friction loss", pipe["friction_loss"], detail[18])
    if sorted(json_pipes) != sorted(seen):
        failures.append(f"{sample}: elements {sorted(json_pipes)}, not {sorted(seen)}")

    # The sprinklers in node order, as the results are read (the file has them in the order of
    # the calculation's rows).
    sprinkler_lines = sorted(sprinkler_lines, key=lambda line: line[0])
    if len(data["sprinklers"]) != len(sprinkler_lines):
        failures.append(f"{sample}: {len(data['sprinklers'])} sprinklers, not {len(sprinkler_lines)}")
    for s, line in zip(data["sprinklers"], sprinkler_lines):
        if s["node"] != round(line[0]):
            failures.append(f"{sample}: sprinkler at {s['node']}, not {line[0]}")
        same(f"{sample} sprinkler {s['node']} pressure", s["pressure"], line[1])
        same(f"{sample} sprinkler {s['node']} flow", s["flow"], line[2])
        same(f"{sample} sprinkler {s['node']} K", s["k_factor"], line[3])

    # Each supply's inflow: the flows of every line that reaches it from the network.
    for supply in data["supplies"]:
        inflow = sum(abs(l[2]) for l, d in zip(node_lines, details) if round(d[10]) == supply["node"])
        if abs(supply["flow"] - inflow) > 1e-3 * max(1.0, inflow):
            failures.append(f"{sample}: supply {supply['node']} flow {supply['flow']}, not {inflow}")

    # The CSV tables hold the JSON's figures, row for row.
    with open(f"{folder}/{name}-nodes.csv", newline="") as file:
        rows = list(csv.DictReader(file))
    if [int(r["node"]) for r in rows] != [n["number"] for n in data["nodes"]]:
        failures.append(f"{sample}: the node table's rows are not the JSON's nodes")
    for r, n in zip(rows, data["nodes"]):
        for column, key in (("pressure_psi", "pressure"), ("elevation_ft", "elevation"),
                            ("sprinkler_gpm", "sprinkler_flow"), ("outflow_gpm", "outflow")):
            if float(r[column]) != n[key]:
                failures.append(f"{sample} node {n['number']}: {column} {r[column]}, JSON {n[key]}")
        k_factor = float(r["k_factor"]) if r["k_factor"] else None
        if k_factor != n["k_factor"]:
            failures.append(f"{sample} node {n['number']}: k_factor {r['k_factor']!r}, JSON {n['k_factor']}")
    with open(f"{folder}/{name}-pipes.csv", newline="") as file:
        rows = list(csv.DictReader(file))
    if [int(r["element"]) for r in rows] != [p["element"] for p in data["pipes"]]:
        failures.append(f"{sample}: the pipe table's rows are not the JSON's elements")
    for r, p in zip(rows, data["pipes"]):
        for column, key in (("flow_gpm", "flow"), ("diameter_in", "diameter"),
                            ("equivalent_ft", "equivalent_length"), ("velocity_ft_s", "velocity"),
                            ("friction_loss_psi", "friction_loss")):
            expected = p[key]
            got = float(r[column]) if r[column] else None
            if got != expected:
                failures.append(f"{sample} element {p['element']}: {column} {r[column]!r}, JSON {expected}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"the exports of {len(projects)} projects match their schema and their results files")
PY
