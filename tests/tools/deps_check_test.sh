#!/usr/bin/env bash
# The dependency check on packages that are not installed (made-up names): the message, the
# command it gives and the exit status, with an apt-get and a sudo on the PATH that only record
# that they were called, so nothing is ever installed.
# Usage: deps_check_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$2" && pwd)
deps="$source_dir/tools/deps.sh"
root=$(mktemp -d)
chmod 777 "$root"  # the case run as user nobody records its calls here too
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $1"; echo "---- output:"; cat "$root/out"; echo "----"; failures=$((failures + 1)); }

mkdir "$root/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$root" > "$root/bin/$tool"
  chmod 755 "$root/bin/$tool"
done
calls() { cat "$root/calls" 2>/dev/null; }
run() { rm -f "$root/calls"; PATH="$root/bin:$PATH" "$@" > "$root/out" 2>&1; }
fake=vork-test-no-such-package-7f3a

# Installed packages: silent, status 0.
run bash "$deps" --check bash coreutils
[ $? -eq 0 ] || fail "installed packages reported missing"
[ -s "$root/out" ] && fail "installed packages gave a message"

# Check only: the missing one named with the command to run, status 1, apt-get never called.
run bash "$deps" --check bash "$fake"
status=$?
[ $status -eq 1 ] || fail "check only: exit status $status, not 1"
grep -q "missing Debian packages: $fake\$" "$root/out" || fail "check only: the package is not named"
grep -q "apt-get install -y $fake\$" "$root/out" || fail "check only: no apt-get command given"
[ -z "$(calls)" ] || fail "check only called: $(calls)"

# The default list: every package named by itself, the comments left out.
printf '#!/bin/sh\nexit 1\n' > "$root/bin/dpkg-query"  # nothing counts as installed
chmod 755 "$root/bin/dpkg-query"
run bash "$deps" --check
line=$(grep "missing Debian packages:" "$root/out")
case "$line" in
  *" libtomlplusplus-dev "*) ;;
  *) fail "the default list does not name libtomlplusplus-dev" ;;
esac
case "$line" in *"#"* | *" the "*) fail "comments of the list taken as packages" ;; esac
rm "$root/bin/dpkg-query"

if [ "$(id -u)" -eq 0 ]; then
  # As root it installs: apt-get is asked for exactly the missing package, and since the fake
  # apt-get installs nothing the check afterwards fails with its own message.
  run bash "$deps" bash "$fake"
  status=$?
  [ $status -eq 1 ] || fail "install: exit status $status, not 1"
  calls | grep -qx "apt-get install -y -q $fake" || fail "install: apt-get calls were [$(calls)]"
  grep -q "still not installed after apt-get: $fake" "$root/out" || fail "install: no message"

  # A user who may not install (no root, no sudo without password): the command, status 1.
  if command -v setpriv > /dev/null; then
    printf '#!/bin/sh\necho "sudo $*" >> "%s/calls"\nexit 1\n' "$root" > "$root/bin/sudo"
    # A copy of the script where that user can read it: the checkout may sit in a folder
    # only its owner can enter.
    mkdir "$root/tools"
    cp "$deps" "$source_dir/tools/debian-packages.txt" "$root/tools/"
    chmod -R a+rX "$root/tools"
    run setpriv --reuid=65534 --regid=65534 --clear-groups bash "$root/tools/deps.sh" "$fake"
    status=$?
    [ $status -eq 1 ] || fail "no rights: exit status $status, not 1"
    grep -q "install them with:  sudo apt-get install -y $fake\$" "$root/out" ||
      fail "no rights: no command given"
    calls | grep -q "apt-get" && fail "no rights: apt-get was called: $(calls)"
  fi
fi

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the dependency check names what is missing and installs nothing it may not"
