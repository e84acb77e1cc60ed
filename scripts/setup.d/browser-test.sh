#!/usr/bin/env bash
# Installs the browser tests' npm packages (playwright-core and puppeteer-core, pinned by
# tests/e2e/browser's package-lock.json) when one is missing. They drive the system's Chromium
# and Firefox ESR; no browser is downloaded (install scripts are not run). Without npm it only says so; the test then skips,
# except under CI=true, where it fails.
set -euo pipefail
cd "$(dirname "$0")/../../tests/e2e/browser"

[ -f node_modules/playwright-core/package.json ] &&
  [ -f node_modules/puppeteer-core/package.json ] && exit 0
if ! command -v npm >/dev/null 2>&1; then
  echo "npm missing: the browser test's packages are not installed" >&2
  exit 0
fi
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null ||
  echo "could not install the browser test's npm packages" >&2
exit 0
