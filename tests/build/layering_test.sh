#!/usr/bin/env bash
# The configure step's layering check: a higher layer may include a lower one it links, and a
# lower layer that includes a higher one stops the configure with the file named.
# Arguments: the project's source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-layering.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/tests/build/layering" "$work/fixture"

configure() {
  rm -rf "$work/build"
  cmake -S "$work/fixture" -B "$work/build" -DTANKORA_CMAKE_DIR="$source_dir/cmake" >"$work/out" 2>&1
}

configure || { cat "$work/out"; echo "FAIL: the clean fixture did not configure"; exit 1; }

printf '#include "high/high.h"\n' >>"$work/fixture/src/low/low.cpp"
if configure; then
  echo "FAIL: low including high configured"
  exit 1
fi
grep -q "src/low/low.cpp (fixture_low) includes high/" "$work/out" ||
  { cat "$work/out"; echo "FAIL: the report does not name the file and the layer"; exit 1; }
echo "ok"
