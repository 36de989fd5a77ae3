#!/usr/bin/env bash
# The designer's guide's worked example (docs/designers-guide.md, section 6): its description is
# calculated with vork calc --report; every line the guide quotes from the program is printed by
# it; every step of the hand calculation is worked again here from the guide's formulas and
# agrees with the guide to the digits the guide gives; and the hand's figures round to the
# program's printed ones. Also: the guide's table of exit statuses is the programs' table.
# Usage: designers_guide_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
guide="$source_dir/docs/designers-guide.md"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export VORK_DATE=2026-12-24  # the day of the calculation: the example's flow test is current

# The fenced block after a marker line of the guide.
block() {  # marker
  awk -v marker="<!-- worked-example: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$guide"
}
mkdir -p "$root/demo"
block description > "$root/demo/demo.toml"
block "program output" > "$root/quoted"
[ -s "$root/demo/demo.toml" ] && [ -s "$root/quoted" ] || { echo "the guide's example is not found"; exit 1; }
"$build/vork" calc --report "$root/demo" > "$root/out" 2>&1
status=$?
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
[ $status -eq 0 ] || { cat "$root/out"; fail "the example calculates with status $status, not 0"; }
while IFS= read -r line; do
  grep -qxF -- "$line" "$root/out" || fail "the program does not print the guide's line: '$line'"
done < "$root/quoted"

# The hand calculation: the table after its marker, worked again in double precision.
awk '$0 == "<!-- worked-example: hand calculation -->" { found = 1; next }
     found && /^\|/ { print; next } found && !/^\|/ && seen { exit } found { seen = 1 }' "$guide" \
  > "$root/hand"
/usr/bin/python3 - "$root/hand" "$root/out" <<'PY' || failures=$((failures + 1))
import math, re, sys
rows = {}
for line in open(sys.argv[1]):
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) == 4 and re.fullmatch(r"[A-Za-z0-9]+", cells[0]) and cells[0] != "step":
        rows[cells[0]] = re.match(r"-?[0-9.]+", cells[3].replace(",", "")).group(0)

def loss(q, d, c):  # psi per ft, Hazen-Williams as the guide gives it
    return 4.52 * q ** 1.85 / (c ** 1.85 * d ** 4.87)

v = {}
v["Q5"] = 5.6 * math.sqrt(7)
v["f45"] = loss(v["Q5"], 1.049, 120)
v["P4"] = 7 + 13 * v["f45"]
v["Q4"] = 5.6 * math.sqrt(v["P4"])
v["Q"] = v["Q4"] + v["Q5"]
v["f34"] = loss(v["Q"], 1.380, 120)
v["P3"] = v["P4"] + (11 + 6) * v["f34"]
v["f23"] = loss(v["Q"], 2.067, 120)
v["E"] = 10 / 2.31
v["P2"] = v["P3"] + (10 + 11) * v["f23"] + v["E"]
v["L12"] = 50 + (2 + 10) * 1.33
v["f12"] = loss(v["Q"], 4.026, 140)
v["P1"] = v["P2"] + v["L12"] * v["f12"]
v["T"] = v["Q"] + 100
v["A"] = 60 - 10 * (v["T"] / 500) ** 1.85
available = math.floor(v["A"] * 100) / 100
required = math.ceil(v["P1"] * 100) / 100
v["M"] = available - required
v["MP"] = 100 * v["M"] / available

failures = []
for key, expected in v.items():
    shown = rows.get(key)
    if shown is None:
        failures.append(f"the hand calculation has no step {key}")
        continue
    decimals = len(shown.split(".")[1]) if "." in shown else 0
    if abs(float(shown) - expected) > 0.5 * 10 ** -decimals + 1e-12:
        failures.append(f"step {key}: the guide gives {shown}, worked again {expected:.{decimals + 2}f}")
for key in rows:
    if key not in v:
        failures.append(f"step {key} of the guide is not worked again here")

# The hand's figures, to the program's printed digits.
out = open(sys.argv[2]).read()
def printed(pattern):
    found = re.search(pattern, out, re.M)
    if not found:
        failures.append(f"the program prints no line like {pattern!r}")
        return None
    return found.groups()
checks = [
    (r"^  SUPPLY NODE 1: FLOW ([0-9.]+) GPM, PRESSURE ([0-9.]+) PSI$", [("Q", 1), ("P1", 2)]),
    (r"^      2 +[0-9.]+ +([0-9.]+) ", [("P2", 2)]),
    (r"^      3 +[0-9.]+ +([0-9.]+) ", [("P3", 2)]),
    (r"^      4 +[0-9.]+ +([0-9.]+) +([0-9.]+) ", [("P4", 2), ("Q4", 2)]),
    (r"^      5 +[0-9.]+ +[0-9.]+ +([0-9.]+) ", [("Q5", 2)]),
    (r"^    AVAILABLE AT [0-9.]+ GPM: ([0-9.]+) PSI$", [("A", None)]),
    (r"^    SAFETY MARGIN ([0-9.]+) PSI \(([0-9.]+) PERCENT", [("M", 2), ("MP", 1)]),
]
for pattern, keys in checks:
    got = printed(pattern)
    if got is None:
        continue
    for text, (key, decimals) in zip(got, keys):
        hand = f"{available:.2f}" if key == "A" else f"{v[key]:.{decimals}f}"
        if hand != text:
            failures.append(f"{key}: the program prints {text}, the hand calculation gives {hand}")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY

# The guide's table of exit statuses is the programs' (vork --help lists them from the table).
"$build/vork" --help | sed -n 's/^  \([0-9]\)  \(.*\)$/| \1 | \2 |/p' > "$root/statuses"
grep -E '^\| [0-9] \| ' "$guide" > "$root/documented"
cmp -s "$root/statuses" "$root/documented" ||
  { diff "$root/statuses" "$root/documented"; fail "the guide's exit statuses are not the programs'"; }

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; cat "$root/out"; exit 1; }
echo "the guide's worked example matches the program to the printed digit"
