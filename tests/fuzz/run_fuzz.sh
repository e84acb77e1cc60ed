#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (TANKORA_FUZZ_SECONDS, 30 by default) on a copy of its
# seed corpus, all at once, and fails on any crash, broken property, leak or hang.
#   run_fuzz.sh <source dir> <build dir> <folder of the fuzz programs, or - to build them here>
# Without fuzz programs of the main build (it is not a clang build), they are built with clang in
# <build dir>/fuzz-clang. Without clang and libFuzzer the test is skipped (exit 77), except under
# CI=true, where that is a failure. Crash inputs are kept in <build dir>/fuzz-artifacts.
set -euo pipefail

src=$1
build=$2
bin=$3
seconds=${TANKORA_FUZZ_SECONDS:-30}

# A missing tool: skipped, or a failure under CI=true.
source "$src/tests/e2e/tool_lib.sh"

mapfile -t names < <(cd "$src/tests/fuzz" && ls -- *_fuzz.cpp | sed 's/_fuzz\.cpp$//')

if [[ $bin == - ]]; then
  command -v clang++ >/dev/null || unavailable "clang++ is not installed"
  probe=$(mktemp -d)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' \
    > "$probe/probe.cpp"
  if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    rm -rf "$probe"
    unavailable "clang++ cannot link libFuzzer programs (libclang-rt-14-dev)"
  fi
  rm -rf "$probe"
  clang_build=$build/fuzz-clang
  jobs=$(nproc)
  ((jobs > 4)) && jobs=4
  echo "building the fuzz programs with clang in $clang_build"
  cmake -S "$src" -B "$clang_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANKORA_FUZZ=ON -DTANKORA_BENCHMARKS=OFF > "$build/fuzz-clang.log" 2>&1 \
    || { tail -n 30 "$build/fuzz-clang.log"; exit 1; }
  ninja -C "$clang_build" -j "$jobs" "${names[@]/#/fuzz_}" >> "$build/fuzz-clang.log" 2>&1 \
    || { tail -n 40 "$build/fuzz-clang.log"; exit 1; }
  bin=$clang_build/tests/fuzz
fi

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export UBSAN_OPTIONS=print_stacktrace=1
# The log target's private working directories go in here too, and with it at the end.
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp
for name in "${names[@]}"; do
  mkdir -p "$work/$name/corpus"
  cp -- "$src/tests/fuzz/corpus/$name"/* "$work/$name/corpus/"
  options=()
  # The log reader needs inputs longer than the point where a field is summarised.
  [[ $name == log_reader ]] && options+=(-max_len=16384)
  (
    cd "$work/$name"
    set +e
    "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "${options[@]}" "$work/$name/corpus" > "$work/$name/log" 2>&1
    echo $? > "$work/$name/status"
  ) &
done
wait

failed=0
for name in "${names[@]}"; do
  status=$(cat "$work/$name/status")
  summary=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$name/log" | tail -n 1 || true)
  runs=$(grep -E 'stat::number_of_executed_units' "$work/$name/log" | awk '{print $2}' || true)
  if [[ $status == 0 ]]; then
    echo "ok   fuzz_$name: ${runs:-?} runs; ${summary#*DONE }"
  else
    failed=1
    echo "FAIL fuzz_$name (status $status); crash inputs in $artifacts:"
    tail -n 60 "$work/$name/log"
  fi
done
exit $failed
