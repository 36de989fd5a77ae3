#!/usr/bin/env bash
# The printable report of every sample in a real browser: each sample is calculated in a fresh
# work folder, its NAME.html printed headless to PDF on Letter and on A4 and shot to a PNG. The
# page count, the verdict, the margin and every element of the worksheet are read back from
# the PDF's text; no word may stand beyond the page's margins, and in the screenshot run no
# sheet may be wider than the page. Skips (exit 77) when no browser is installed.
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

# Words (xMax) beyond the right margin of any page: pdftotext -bbox gives every word's box.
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
        if x0 < margin - 1 or x1 > width - margin + 1 or y1 > height - margin + 1:
            off.append(w.group(5))
print(" ".join(off))
PY
}

samples=()
for dir in "$source_dir"/examples/*/; do
  sample=$(basename "$dir")
  [ -f "$dir/$sample.toml" ] && samples+=("$sample")
done
[ ${#samples[@]} -gt 0 ] || { echo "no samples in $source_dir/examples"; exit 1; }
for sample in "${samples[@]}"; do
  name=$(echo "$sample" | tr a-z A-Z)
  # The exit status tells the kind of ending (menu_run_test checks it); here the page counts.
  out=$(VORK_RUN_FOLDER="$runs" bash "$source_dir/tools/vork-menu/run-sample.sh" "$build" \
          "$sample" </dev/null 2>&1) || true
  page="$runs/$sample/$name.html"
  test -f "$page" || { echo "$out"; fail "no $name.html beside the project"; }
  ! grep -qi "<script" "$page" || fail "the page holds a script"
  ! grep -Eqi '(src|href)="[a-z]+:' "$page" || fail "the page refers to an outside file"

  supplies=$(grep -c '^\[\[supply\]\]' "$source_dir/examples/$sample/$sample.toml")
  pages_expected=$((3 + supplies))  # summary, a graph per supply, worksheets, nodes
  for paper in Letter A4; do
    copy="$runs/$sample/$paper.html"
    with_inserted "$page" "</head>" "<style>@page { size: $paper; }</style>" "$copy"
    start=$(now_ms)
    render --no-pdf-header-footer --print-to-pdf="$runs/$sample/$paper.pdf" "file://$copy" ||
      fail "the browser could not print the page on $paper"
    echo "$sample: printed on $paper in $(( $(now_ms) - start )) ms"
    pages=$(pdfinfo "$runs/$sample/$paper.pdf" | awk '/^Pages:/ {print $2}')
    [ "$pages" = "$pages_expected" ] || fail "$pages pages on $paper, not $pages_expected"
    off=$(words_off_page "$runs/$sample/$paper.pdf" 36)
    [ -z "$off" ] || fail "words beyond the page's half-inch margins on $paper: $off"
  done

  text=$(pdftotext -layout "$runs/$sample/Letter.pdf" -)
  # The verdict and the margin, as the terminal report states them, in the printed page.
  verdict=$(grep -Eo "SUPPLY ADEQUATE|SUPPLY INSUFFICIENT BY [0-9.]+ PSI|NO WATER SUPPLY DATA" \
              <<<"$out" | head -1)
  [ -n "$verdict" ] || { echo "$out"; fail "no verdict in the terminal report"; }
  grep -qF -- "$verdict" <<<"$text" || fail "the printed page lacks '$verdict'"
  if margin=$(grep -Eo "SAFETY MARGIN -?[0-9.]+ PSI" <<<"$out"); then
    grep -qF -- "${margin#SAFETY MARGIN }" <<<"$text" || fail "the printed page lacks the $margin"
  fi
  # The graph sheet on the second page, its SVG axis drawn as text.
  graph=$(pdftotext -f 2 -l 2 -layout "$runs/$sample/Letter.pdf" -)
  for want in "WATER SUPPLY GRAPH" "FLOW, GPM" "PRESSURE, PSI"; do
    grep -qF "$want" <<<"$graph" || fail "the second page lacks '$want'"
  done
  # Every element of the pipe table, in element-number order, as a worksheet line.
  elements=$(awk '/^PIPES/ {on=1; next} on && /^ *[0-9]+ / {print $1, $2, $3} on && /^$/ {on=0}' \
               <<<"$out")
  [ -n "$elements" ] || fail "no pipe table in the terminal report"
  sort -n -c <<<"$elements" 2>/dev/null || fail "the terminal pipe table is not in element order"
  worksheet=$(sed -n '/WORKSHEETS/,/NODES/p' <<<"$text")
  printed=$(awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ && $3 ~ /^[0-9]+$/ {print $1, $2, $3}' \
              <<<"$worksheet")
  [ "$printed" = "$elements" ] ||
    fail "worksheet elements printed: $(tr '\n' ';' <<<"$printed") expected: $(tr '\n' ';' <<<"$elements")"

  # The screenshot run: on a window as wide as an A4 sheet no sheet is wider than the page.
  measured="$runs/$sample/measured.html"
  with_inserted "$page" "</body>" "<script>
var worst = document.documentElement.scrollWidth - window.innerWidth;
document.querySelectorAll('.sheet').forEach(function (s) {
  worst = Math.max(worst, s.scrollWidth - s.clientWidth);
});
document.title = 'OVERFLOW ' + worst;
</script>" "$measured"
  dom=$(render --window-size=794,1123 --dump-dom "file://$measured") || fail "no DOM dumped"
  overflow=$(grep -Eo "<title>OVERFLOW -?[0-9]+</title>" <<<"$dom" | grep -Eo -- "-?[0-9]+" || true)
  [ -n "$overflow" ] || fail "the measuring run gave no width"
  [ "$overflow" -le 0 ] || fail "a sheet runs $overflow px beyond the page's width"
  start=$(now_ms)
  render --window-size=794,2250 --screenshot="$shots/$sample.png" "file://$page" ||
    fail "no screenshot"
  echo "$sample: screenshot in $(( $(now_ms) - start )) ms"
  [ -s "$shots/$sample.png" ] || fail "an empty screenshot"
done
echo "every sample's report printed on Letter and A4 with its verdict, margin and worksheets"
