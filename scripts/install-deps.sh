#!/usr/bin/env bash
# Installs the Debian packages that are missing, when run as root, with apt-get's own progress.
#   install-deps.sh build   what building and running the program needs (scripts/packages-build.txt):
#                           make run, make install, make package
#   install-deps.sh test    that and what the tests need on top (scripts/packages.txt), then the
#                           tests' set-up steps (scripts/setup.d): make test, make deps, .ci/run
# Not root: only says what is missing and how to install it. Under CI=true anything still
# missing fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

set_name=${1:-test}
case "$set_name" in
  build) lists=(scripts/packages-build.txt)
         purpose="to build and run tankora" ;;
  test) lists=(scripts/packages-build.txt scripts/packages.txt)
        purpose="to build tankora and run its tests" ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

present() {
  case "$1" in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

# The packages of the lists whose probe is not there.
missing_packages() {
  local package probe
  cat "${lists[@]}" | while IFS=$'\t' read -r package probe; do
    case "$package" in ''|'#'*) continue ;; esac
    present "$probe" || echo "$package"
  done
}

mapfile -t missing < <(missing_packages)

if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing ${#missing[@]} Debian package(s) $purpose: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The package lists may be old or absent on a fresh machine: on a failure they are updated
  # once and the install tried again.
  apt-get install -y --no-install-recommends "${missing[@]}" || {
    echo "Updating the package lists and trying again"
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  }
  mapfile -t missing < <(missing_packages)
fi

if [ "$set_name" = test ]; then
  # Set-up steps that are not packages (locales and the like).
  for step in scripts/setup.d/*.sh; do
    [ -e "$step" ] && bash "$step"
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "missing Debian packages $purpose: ${missing[*]}" >&2
  echo "install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
fi
exit 0
