#!/usr/bin/env bash
# Checks that the Debian packages a build needs are installed and installs the missing ones
# with apt-get when this user may (root, or sudo without a password); otherwise prints the one
# command to run and fails. Usage: deps.sh [--check] [PACKAGE...]
#   --check   only check: never install, fail when something is missing
#   PACKAGE   the packages to check (default: the list in tools/debian-packages.txt)
set -euo pipefail
list="$(cd "$(dirname "$0")" && pwd)/debian-packages.txt"

check_only=false
if [ "${1:-}" = "--check" ]; then check_only=true; shift; fi
packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  mapfile -t packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$list")
fi

if ! command -v dpkg-query > /dev/null; then
  echo "deps.sh: this is not a Debian machine; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2> /dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] && exit 0

as=()
if ! $check_only; then
  if [ "$(id -u)" -eq 0 ]; then
    as=(env)
  elif command -v sudo > /dev/null && sudo -n true 2> /dev/null; then
    as=(sudo)
  else
    check_only=true
  fi
fi
if $check_only; then
  echo "deps.sh: missing Debian packages: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo "
  echo "deps.sh: install them with:  ${sudo}apt-get install -y ${missing[*]}" >&2
  echo "deps.sh: then run the same make command again." >&2
  exit 1
fi

echo "deps.sh: installing the missing Debian packages: ${missing[*]}" >&2
"${as[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -q ||
  echo "deps.sh: apt-get update failed; trying the install with the package lists there are" >&2
if ! "${as[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"; then
  echo "deps.sh: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps.sh: still not installed after apt-get: ${missing[*]}" >&2
  exit 1
fi
