#!/usr/bin/env bash
# The Debian package: made with CPack from the build, it holds the two programs, the
# calculation stage, the manual pages (readable by man), the guide, the results' schema and the
# samples under /usr/share/doc, and declares the libraries the programs link. Unpacked into a
# folder of its own (dpkg-deb -x, no installing), a sample copied out of it calculates with the
# unpacked vork, and with the unpacked menu program's cycle, to the files the build's programs
# write.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool (Debian's cmake, dpkg, dpkg-dev, file)"; exit 77; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export VORK_DATE=2026-12-24  # the day of every calculation: the samples' flow tests are current
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$root/pack") > "$root/cpack.log" 2>&1 ||
  { cat "$root/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$root"/pack/vork9_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$root/cpack.log"; echo "no package made"; exit 1; }

# Its contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$root/contents"
for path in /usr/bin/vork /usr/bin/vork-menu /usr/libexec/vork9/vork9 \
  /usr/share/man/man1/vork.1.gz /usr/share/man/man1/vork-calc.1.gz \
  /usr/share/man/man1/vork-check.1.gz /usr/share/man/man1/vork-new.1.gz \
  /usr/share/man/man1/vork-menu.1.gz /usr/share/doc/vork9/designers-guide.md \
  /usr/share/doc/vork9/results.schema.json /usr/share/doc/vork9/results-files.md \
  /usr/share/doc/vork9/menu-program.md; do
  grep -qx "$path" "$root/contents" || fail "the package lacks $path"
done
for sample in $(cd "$source_dir/examples" && for d in */; do [ -f "$d${d%/}.toml" ] && echo "${d%/}"; done); do
  grep -qx "/usr/share/doc/vork9/examples/$sample/$sample.toml" "$root/contents" ||
    fail "the package lacks the sample $sample"
done
grep -q -e "/tests/" -e "vork_tests" -e "vork_bench" -e "/build" "$root/contents" &&
  fail "the package holds build or test files: $(grep -e /tests/ -e vork_ -e /build "$root/contents" | head -3)"
# Its dependencies: the libraries the programs link, each a package dpkg knows.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libtomlplusplus3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q chromium <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "chromium is not recommended"
[ "$(dpkg-deb -f "$deb" Package)" = vork9 ] || fail "the package is not named vork9"

# Unpacked, not installed: everything runs from the unpacked folder.
unpacked="$root/unpacked root"
dpkg-deb -x "$deb" "$unpacked" || { echo "dpkg-deb -x failed"; exit 1; }
"$unpacked/usr/bin/vork" --version | grep -Eqx "vork [0-9.]+" || fail "the unpacked vork has no version"
if command -v man >/dev/null; then
  for page in vork vork-calc vork-check vork-new vork-menu; do
    man -l "$unpacked/usr/share/man/man1/$page.1.gz" 2>"$root/man.err" | grep -q "^NAME" ||
      fail "the manual page $page does not read: $(cat "$root/man.err")"
  done
fi
cp -r "$unpacked/usr/share/doc/vork9/examples/tree" "$root/tree"
env -u VORK_CALCULATION "$unpacked/usr/bin/vork" calc "$root/tree" > "$root/out" 2>&1 ||
  { cat "$root/out"; fail "the unpacked vork calc ended with $?"; }
grep -qx "DESIGN ADEQUATE" "$root/out" || fail "the unpacked vork gave no verdict"
VORK_RUN_FOLDER="$root/menu" bash "$source_dir/menu/run-sample.sh" "$build" tree \
  < /dev/null > /dev/null 2>&1
cmp -s "$root/tree/TREE.OUT" "$root/menu/tree/TREE.OUT" ||
  fail "the unpacked calculation's TREE.OUT is not the build's"

# The menu program's cycle from the unpacked folder: linked into a project as VORK.EXE, it
# finds the unpacked calculation stage beside itself.
cp -r "$unpacked/usr/share/doc/vork9/examples/tree" "$root/cycle"
ln -s "$unpacked/usr/bin/vork-menu" "$root/cycle/VORK.EXE"
(cd "$root/cycle" && env -u VORK_CALCULATION ./VORK.EXE < /dev/null > "$root/cycle.out" 2>&1) ||
  { cat "$root/cycle.out"; fail "the unpacked menu program's cycle ended with $?"; }
cmp -s "$root/cycle/TREE.OUT" "$root/menu/tree/TREE.OUT" ||
  fail "the unpacked menu program's TREE.OUT is not the build's"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the package holds what it should and calculates from where it is unpacked"
