#!/usr/bin/env bash
# The configure step's layering check: a higher layer may include a lower one it links, nested
# folders being layers of their own, and a lower layer that includes a higher one stops the
# configure with the file named; a backend that includes or links the application layer does too,
# even where it links it.
# Arguments: the project's source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-layering.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/tests/build/layering" "$work/fixture"

configure() {
  rm -rf "$work/build"
  cmake -S "$work/fixture" -B "$work/build" -DTANKORA_CMAKE_DIR="$source_dir/cmake" "$@" \
    >"$work/out" 2>&1
}

configure || { cat "$work/out"; echo "FAIL: the clean fixture did not configure"; exit 1; }

# Each case: a file, the include added to it, and the report line it must give.
cases=(
  'low/low.cpp|high/high.h|src/low/low.cpp (fixture_low) includes high/'
  'low/low.cpp|high/part/part.h|src/low/low.cpp (fixture_low) includes high/part/'
  'high/part/part.cpp|high/high.h|src/high/part/part.cpp (fixture_part) includes high/'
  'backends/tool/tool.cpp|app/app.h|src/backends/tool/tool.cpp (fixture_tool) includes app/, which no backend may include'
)
for case in "${cases[@]}"; do
  IFS='|' read -r file header report <<<"$case"
  rm -rf "$work/fixture"
  cp -r "$source_dir/tests/build/layering" "$work/fixture"
  printf '#include "%s"\n' "$header" >>"$work/fixture/src/$file"
  if configure; then
    echo "FAIL: $file including $header configured"
    exit 1
  fi
  grep -qF "$report" "$work/out" ||
    { cat "$work/out"; echo "FAIL: the report does not name $file and the layer"; exit 1; }
done
# The link alone, with no include: still refused.
rm -rf "$work/fixture"
cp -r "$source_dir/tests/build/layering" "$work/fixture"
if configure -DFIXTURE_TOOL_LINKS_APP=ON; then
  echo "FAIL: a backend linking the application layer configured"
  exit 1
fi
grep -qF "src/backends/tool (fixture_tool) links fixture_app, which no backend may link" "$work/out" ||
  { cat "$work/out"; echo "FAIL: the report does not name the backend's link"; exit 1; }
echo "ok"
