#!/usr/bin/env bash
# The printable report of every sample and of a generated 300-node project in a real browser:
# each is calculated in a fresh work folder, its NAME.html printed headless to PDF on Letter and
# on A4 and shot to a PNG. Every printed page must carry "SHEET x OF y" (x its page, y the page
# count) and the project's name; the verdict and the margin are read back from the PDF's text;
# no word may stand beyond the page's margins. From the page itself: the worksheets hold every
# element once and each row's Pt + Pe + Pf gives the next Pt within 0.01 psi as printed; the
# diagram holds every node's number; no two label or marker boxes of a diagram or a graph meet;
# the graph's flow axis ends within 1.5 to 2.5 times the total demand; a project with a pump
# has the pump's curve and the supply with it. In the screenshot run no sheet may be wider than
# the page, and every label's text as the browser lays it out stays within the box the page's
# code gave it. Skips (exit 77) when no browser is installed.
# Usage: report_page_browser_test.sh BUILD_DIR SOURCE_DIR
# The browser: VORK_BROWSER, else chromium (or chromium-browser) on PATH.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

browser=${VORK_BROWSER:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
  echo "SKIPPED: no browser to render the report: install Debian's chromium, or name one in VORK_BROWSER"
  exit 77
fi
for tool in pdftotext pdfinfo; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool: install Debian's poppler-utils"; exit 77; }
done

runs=$(mktemp -d "$build/report-browser.XXXXXX")
trap 'rm -rf "$runs"' EXIT
shots="$build/report-pages"  # the screenshots are kept: the README shows one
mkdir -p "$shots"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
# The browser's sandbox needs user namespaces that root in a container does not get.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)

# Runs the browser on a fresh profile; its chatter goes to a log shown on failure.
render() {
  local profile
  profile=$(mktemp -d "$runs/profile.XXXXXX")
  "$browser" "${flags[@]}" --user-data-dir="$profile" "$@" 2>>"$runs/browser.log"
}
fail() { echo "$sample: $*"; tail -20 "$runs/browser.log" 2>/dev/null || true; exit 1; }
now_ms() { date +%s%3N; }

# A copy of the page with something put in at a tag: the page itself holds no script.
with_inserted() {  # page tag text copy
  python3 - "$@" <<'PY'
import sys
page, tag, text, copy = sys.argv[1:5]
html = open(page, encoding="utf-8").read()
assert tag in html, tag
open(copy, "w", encoding="utf-8").write(html.replace(tag, text + tag, 1))
PY
}

# Words beyond the side margins of any page, or within 12 points of its foot: pdftotext -bbox
# gives every word's box. The page's own margin boxes (project, sheet, date, program) stand
# within the top and bottom margins by design.
words_off_page() {  # pdf margin_points
  python3 - "$@" <<'PY'
import re, sys, subprocess
pdf, margin = sys.argv[1], float(sys.argv[2])
text = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                      check=True).stdout
off = []
for page in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', text, re.S):
    width, height = float(page.group(1)), float(page.group(2))
    for w in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                         r'yMax="([\d.]+)">(.*?)</word>', page.group(3)):
        x0, y0, x1, y1 = map(float, w.groups()[:4])
        if x0 < margin - 1 or x1 > width - margin + 1 or y1 > height - 12:
            off.append(w.group(5))
print(" ".join(off))
PY
}

# Every page of the PDF: "SHEET i OF n" with n the page count, and the project's name.
pages_identified() {  # pdf name pages
  python3 - "$@" <<'PY2'
import subprocess, sys
pdf, name, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                      check=True).stdout
pages = text.split("\f")
if pages and not pages[-1].strip():
    pages.pop()
bad = []
if len(pages) != count:
    bad.append(f"{len(pages)} pages of text for {count}")
for i, page in enumerate(pages, 1):
    if f"SHEET {i} OF {count}" not in page:
        bad.append(f"page {i} lacks SHEET {i} OF {count}")
    if f"PROJECT {name}:" not in page:
        bad.append(f"page {i} lacks PROJECT {name}")
print("; ".join(bad))
PY2
}

# The page's own figures: the worksheets' walk, every element once, every node's number in the
# diagram, no two boxes meeting, the graph's axis, a pump's curves.
page_checks() {  # page elements description pumps
  python3 - "$@" <<'PY2'
import html.parser, re, sys
page, elements, description, pumps = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
text = open(page, encoding="utf-8").read()
bad = []

class Rows(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell, self.in_sheet = [], None, None, False
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "table" and "worksheet" in a.get("class", ""):
            self.in_sheet = True
        if not self.in_sheet:
            return
        if tag == "tr":
            self.row = (a.get("class", ""), [])
        elif tag in ("td", "th") and self.row is not None:
            self.cell, self.span = [], int(a.get("colspan", "1"))
    def handle_endtag(self, tag):
        if not self.in_sheet:
            return
        if tag in ("td", "th") and self.cell is not None:
            # A cell across columns stands for each of them: the columns keep their places.
            self.row[1].extend(["".join(self.cell).strip()] + [""] * (self.span - 1))
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None
        elif tag == "table":
            self.in_sheet = False
    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)

rows = Rows()
rows.feed(text)
shown = []
# The walk, row by row: a step's sum is the next row's Pt.
sums = []
for kind, cells in rows.rows:
    k = kind.split()
    if kind == "path":
        sums = []
    elif "step" in k:
        shown.append(int(cells[2]))
        pt = float(cells[14])
        if sums and abs(sums[-1][1] - pt) > 0.01:
            bad.append(f"row from node {cells[0]}: Pt {pt} but the row before sums to {sums[-1][1]:.3f}")
        sums.append((cells[0], pt + float(cells[15]) + float(cells[16])))
    elif "path-end" in k:
        pt = float(cells[14])
        if sums and abs(sums[-1][1] - pt) > 0.01:
            bad.append(f"end at node {cells[0]}: {pt} but the last row sums to {sums[-1][1]:.3f}")
want = sorted(int(e) for e in elements.split())
if sorted(shown) != want:
    bad.append(f"worksheet elements {sorted(shown)} for {want}")
# Every node's number in the diagram, where it is labelled.
numbers = set(re.findall(r'^\s*(?:number|node)\s*=\s*(\d+)', open(description).read(), re.M))
diagrams = re.findall(r'<svg[^>]*class="diagram".*?</svg>', text, re.S)
if not diagrams:
    bad.append("no diagram")
labelled = set(re.findall(r'<tspan class="number">(\d+)', "".join(diagrams)))
missing = numbers - labelled
if missing:
    bad.append(f"diagram lacks nodes {sorted(missing, key=int)[:10]}")
# No two boxes of one drawing meet.
def boxes(svg):
    return [tuple(map(float, b.split())) for b in re.findall(r'data-box="([-\d. ]+)"', svg)]
def meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
for kind, svg in [("diagram", d) for d in diagrams] + [
        ("graph", g) for g in re.findall(r'<svg[^>]*class="supply-graph".*?</svg>', text, re.S)]:
    bs = sorted(set(boxes(svg)))
    for i in range(len(bs)):
        for j in range(i + 1, len(bs)):
            if bs[j][0] >= bs[i][2]:
                break
            if meet(bs[i], bs[j]):
                bad.append(f"{kind}: boxes {bs[i]} and {bs[j]} meet")
for top, demand in re.findall(r'data-max-flow="([\d.]+)" data-total-demand="([\d.]+)"', text):
    if not 1.5 * float(demand) <= float(top) <= 2.5 * float(demand):
        bad.append(f"flow axis to {top} gpm for a total demand of {demand}")
if pumps:
    for want in ('id="pump-line-1"', 'id="combined-line-1"', 'id="churn-1"', 'id="discharge-1"'):
        if want not in text:
            bad.append(f"the graph lacks {want}")
print("; ".join(bad[:12]))
PY2
}

samples=()
for dir in "$source_dir"/examples/*/; do
  sample=$(basename "$dir")
  [ -f "$dir/$sample.toml" ] && samples+=("$sample")
done
[ ${#samples[@]} -gt 0 ] || { echo "no samples in $source_dir/examples"; exit 1; }
# A generated tree of 300 nodes, the most the diagram labels: its own project folder.
netgen="$build/tools/netgen/netgen"
[ -x "$netgen" ] || { echo "no $netgen: build it first"; exit 1; }
"$netgen" --layout tree --nodes 300 --still-branches --name NET300 "$runs/net300" >/dev/null
samples+=(net300)

for sample in "${samples[@]}"; do
  name=$(echo "$sample" | tr a-z A-Z)
  # The exit status tells the kind of ending (menu_run_test checks it); here the page counts.
  if [ "$sample" = net300 ]; then
    description="$runs/net300/net300.toml"
    out=$(VORK_RUN_FOLDER="$runs" bash "$source_dir/menu/run-sample.sh" "$build" \
            --project "$runs/net300" </dev/null 2>&1) || true
    page="$runs/net300/$name.html"
    mkdir -p "$runs/$sample/print"
    folder="$runs/$sample/print"
  else
    description="$source_dir/examples/$sample/$sample.toml"
    out=$(VORK_RUN_FOLDER="$runs" bash "$source_dir/menu/run-sample.sh" "$build" \
            "$sample" </dev/null 2>&1) || true
    page="$runs/$sample/$name.html"
    folder="$runs/$sample"
  fi
  test -f "$page" || { echo "$out"; fail "no $name.html beside the project"; }
  ! grep -qi "<script" "$page" || fail "the page holds a script"
  ! grep -Eqi '(src|href)="[a-z]+:' "$page" || fail "the page refers to an outside file"

  for paper in Letter A4; do
    copy="$folder/$paper.html"
    with_inserted "$page" "</head>" "<style>@page { size: $paper; }</style>" "$copy"
    start=$(now_ms)
    render --no-pdf-header-footer --print-to-pdf="$folder/$paper.pdf" "file://$copy" ||
      fail "the browser could not print the page on $paper"
    pages=$(pdfinfo "$folder/$paper.pdf" | awk '/^Pages:/ {print $2}')
    echo "$sample: $pages pages printed on $paper in $(( $(now_ms) - start )) ms"
    unidentified=$(pages_identified "$folder/$paper.pdf" "$name" "$pages")
    [ -z "$unidentified" ] || fail "on $paper: $unidentified"
    off=$(words_off_page "$folder/$paper.pdf" 36)
    [ -z "$off" ] || fail "words beyond the page's half-inch margins on $paper: $off"
  done

  text=$(pdftotext -layout "$folder/Letter.pdf" -)
  # The verdict and the margin, as the terminal report states them, in the printed page.
  verdict=$(grep -Eo "SUPPLY ADEQUATE|SUPPLY INSUFFICIENT BY [0-9.]+ PSI|NO WATER SUPPLY DATA|OPERATING POINT ON THE SUPPLY CURVE" \
              <<<"$out" | head -1 || true)
  [ -n "$verdict" ] || { echo "$out"; fail "no verdict in the terminal report"; }
  grep -qF -- "$verdict" <<<"$text" || fail "the printed page lacks '$verdict'"
  if margin=$(grep -Eo "SAFETY MARGIN -?[0-9.]+ PSI" <<<"$out"); then
    grep -qF -- "${margin#SAFETY MARGIN }" <<<"$text" || fail "the printed page lacks the $margin"
  fi
  for want in "WATER SUPPLY GRAPH" "FLOW, GPM" "PRESSURE, PSI" "NODE DIAGRAM" "WORKSHEETS" \
              "THE PROJECT DESCRIPTION AS CALCULATED"; do
    grep -qF "$want" <<<"$text" || fail "the printed page lacks '$want'"
  done
  # The hash on the summary is the description's own.
  sha=$(sha256sum "$description" | cut -c1-64)
  grep -qF "id=\"description-sha256\">$sha<" "$page" || fail "the summary's SHA-256 is not $sha"
  # Every element of the terminal's pipe table once on the worksheets, and the page's figures.
  elements=$(awk '/^PIPES/ {on=1; next} on && /^ *[0-9]+ / {print $1} on && /^$/ {on=0}' \
               <<<"$out")
  [ -n "$elements" ] || fail "no pipe table in the terminal report"
  pumps=0
  grep -q '^\[\[pump\]\]' "$description" && pumps=1
  wrong=$(page_checks "$page" "$(tr '\n' ' ' <<<"$elements")" "$description" "$pumps")
  [ -z "$wrong" ] || fail "$wrong"

  # The screenshot run: on a window as wide as an A4 sheet no sheet is wider than the page, and
  # every label's text, as the browser lays it out, within the box the page's code gave it.
  measured="$folder/measured.html"
  with_inserted "$page" "</body>" "<script>
var worst = document.documentElement.scrollWidth - window.innerWidth;
document.querySelectorAll('.sheet').forEach(function (s) {
  worst = Math.max(worst, s.scrollWidth - s.clientWidth);
});
var beyond = 0;
document.querySelectorAll('svg text[data-box]').forEach(function (t) {
  var b = t.getAttribute('data-box').split(' ').map(Number), r = t.getBBox();
  var wide = Math.max(b[0] - r.x, r.x + r.width - b[2]);
  beyond = Math.max(beyond, wide);
});
document.title = 'OVERFLOW ' + worst + ' BEYOND ' + Math.ceil(beyond * 100);
</script>" "$measured"
  dom=$(render --window-size=794,1123 --dump-dom "file://$measured") || fail "no DOM dumped"
  measure=$(grep -Eo "<title>OVERFLOW -?[0-9]+ BEYOND -?[0-9]+</title>" <<<"$dom" || true)
  [ -n "$measure" ] || fail "the measuring run gave no width"
  overflow=$(grep -Eo "OVERFLOW -?[0-9]+" <<<"$measure" | grep -Eo -- "-?[0-9]+")
  beyond=$(grep -Eo "BEYOND -?[0-9]+" <<<"$measure" | grep -Eo -- "-?[0-9]+")
  [ "$overflow" -le 0 ] || fail "a sheet runs $overflow px beyond the page's width"
  # Hundredths of a point: the text's width as laid out within its box and half a point.
  [ "$beyond" -le 50 ] || fail "a label's text runs $beyond hundredths of a point beyond its box"
  [ "$sample" = net300 ] && continue
  start=$(now_ms)
  render --window-size=794,2250 --screenshot="$shots/$sample.png" "file://$page" ||
    fail "no screenshot"
  echo "$sample: screenshot in $(( $(now_ms) - start )) ms"
  [ -s "$shots/$sample.png" ] || fail "an empty screenshot"
done
echo "every sample's report and a 300-node project's printed on Letter and A4, every page identified, the worksheets adding up, the diagram and graphs clear"
