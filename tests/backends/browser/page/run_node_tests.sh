#!/usr/bin/env bash
# Runs the page modules' unit tests (the given *.test.mjs files) with node's own test runner.
# Without node the tests are skipped, except under CI, where every tool must be there.
set -euo pipefail
if ! command -v node >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: node is not installed" >&2
    exit 1
  fi
  echo "SKIP: node is not installed"
  exit 77
fi
exec node --test "$@"
