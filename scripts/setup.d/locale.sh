#!/usr/bin/env bash
# Generates the de_DE.UTF-8 locale that the log's locale test runs under (a decimal comma), when
# it is missing and we are root. Without root it only says what is missing; the test then skips,
# except under CI=true, where it fails.
set -euo pipefail

has_locale() {
  locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'
}

has_locale && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "locale de_DE.UTF-8 missing (run this script as root to generate it)" >&2
  exit 0
fi

if command -v locale-gen >/dev/null 2>&1 && [ -f /etc/locale.gen ]; then
  if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen >/dev/null
fi

if ! has_locale && command -v localedef >/dev/null 2>&1; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

has_locale || echo "could not generate locale de_DE.UTF-8" >&2
exit 0
