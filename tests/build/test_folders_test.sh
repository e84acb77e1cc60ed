#!/usr/bin/env bash
# The build finds the unit tests itself: a test file put in a new folder of tests/ is built and
# run (its failing test fails the suite), and the folders it is told to leave are left.
# Arguments: the project's source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-test-folders.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/tests/build/test_folders" "$work/fixture"
mkdir -p "$work/fixture/tests/backends/foo"
cat >"$work/fixture/tests/backends/foo/foo_test.cpp" <<'TEST'
#include <gtest/gtest.h>

TEST(NewFolder, Fails) { EXPECT_EQ(1 + 1, 3); }
TEST

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$work/fixture" -B "$work/build" "${generator[@]}" -DTANKORA_CMAKE_DIR="$source_dir/cmake" \
  >"$work/out" 2>&1 || { cat "$work/out"; echo "FAIL: the fixture did not configure"; exit 1; }
cmake --build "$work/build" >"$work/out" 2>&1 ||
  { cat "$work/out"; echo "FAIL: the fixture did not build"; exit 1; }
if ctest --test-dir "$work/build" >"$work/out" 2>&1; then
  cat "$work/out"
  echo "FAIL: the suite passed with a failing test in a new folder"
  exit 1
fi
grep -q "NewFolder.Fails .*Failed" "$work/out" ||
  { cat "$work/out"; echo "FAIL: the new folder's test was not run"; exit 1; }
grep -q "Fixture.Passes .*Passed" "$work/out" ||
  { cat "$work/out"; echo "FAIL: the fixture's own test was not run"; exit 1; }
echo "ok"
