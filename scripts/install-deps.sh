#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, when run as root.
# Not root: only reports what is missing. Under CI=true anything still missing fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

present() {
  case "$1" in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

missing=()
while IFS=$'\t' read -r package probe; do
  case "$package" in ''|'#'*) continue ;; esac
  present "$probe" || missing+=("$package")
done < scripts/packages.txt

if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || {
    apt-get update -q >/dev/null 2>&1
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  }
  missing=()
  while IFS=$'\t' read -r package probe; do
    case "$package" in ''|'#'*) continue ;; esac
    present "$probe" || missing+=("$package")
  done < scripts/packages.txt
fi

# Extra set-up steps that are not packages (locales and the like) live in scripts/setup.d.
for step in scripts/setup.d/*.sh; do
  [ -e "$step" ] && bash "$step"
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "missing packages: ${missing[*]}" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
fi
exit 0
