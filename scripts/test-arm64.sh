#!/usr/bin/env bash
# Builds the program and its tests for 64-bit Arm Linux (cmake/aarch64-linux-gnu.cmake) and runs
# the unit, screen and differential tests under qemu-user:
#   bash scripts/test-arm64.sh [BUILD_DIR]        (make test-arm64; default build-arm64)
# As root, installs what the cross build needs first: the cross compilers, qemu-user and the
# arm64 libraries beside the host's (Debian multiarch). Under CI=true anything missing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-arm64}

needs=(/usr/bin/aarch64-linux-gnu-g++ /usr/bin/qemu-aarch64
       /usr/lib/aarch64-linux-gnu/libz.so /usr/lib/aarch64-linux-gnu/libtinfo.so
       /usr/lib/aarch64-linux-gnu/cmake/GTest/GTestConfig.cmake
       /usr/lib/aarch64-linux-gnu/libqrencode.so.4)
have_all() {
  for file in "${needs[@]}"; do [ -e "$file" ] || return 1; done
}
if ! have_all && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --add-architecture arm64
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends crossbuild-essential-arm64 qemu-user \
    zlib1g-dev:arm64 libncurses-dev:arm64 libgtest-dev:arm64 libqrencode4:arm64 >/dev/null
fi
if ! have_all; then
  echo "test-arm64: the arm64 cross build needs crossbuild-essential-arm64, qemu-user and the" \
       "arm64 zlib1g-dev, libncurses-dev, libgtest-dev and libqrencode4 (run as root to install" \
       "them)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

# Root running in a user's tree builds and tests as that user (scripts/as-owner.sh).
as_owner=(bash scripts/as-owner.sh "$build")
generator=$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')
"${as_owner[@]}" cmake -S . -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DTANKORA_BENCHMARKS=OFF \
  ${CMAKE_FLAGS:-} >/dev/null
"${as_owner[@]}" cmake --build "$build"

# Left out: the end-to-end scripts and the fuzz runs (they drive the host's terminals and
# clang), the layering check (the host's build runs it), and the tests that fork a child
# process to drop privileges, hold locks, own a terminal or take signals and limits: under
# qemu-user 7.2 the forked child never runs on, and they wait until they time out. So does the
# one that types into its pseudo-terminal from a second thread while the first waits for keys,
# and the one that reads a QR code back with the host's zbarimg, which it starts through popen.
# The window backend is not built here (arm64's SDL2 -dev package would bring the whole arm64
# graphics stack); the host's build builds and tests it, and its "not built" guards, which fail
# under CI=true so that the host's build never loses the window unseen, are left out.
forking='MileageCause\.(ALockLetGoDuringTheWaitIsTaken|AnUnsearchableWorkingDirectory)'
forking+='|MileageConcurrency\.|MileageFaults\.AReadOnlyFileRefusesTheAppendButReads'
forking+='|StandardStreams\.OnlyTheControllingTerminalIsTheTerminal'
forking+='|SystemProcess\.AClosedStandardInputIsHeldByDevNull'
forking+='|MakeTerminalHost\.NoControllingTerminalGivesNoHost|TerminalProbe\.|TerminalSessionSignals\.'
forking+='|ReservedStack\.AStackThatCannotBeHad|MemoryReserve\.TheFirstRefusalGivesTheReserveBack'
forking+='|LateAnswers\.AnAnswerSplitAfterItsEscWhileAnswersAreDueIsNoKey'
forking+='|QrCells\.DecodesToTheAddress'
not_built='^Window[A-Za-z]*\.NotBuilt$'
"${as_owner[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 \
  -E "^e2e_|^fuzz_short_runs\$|^build_layering_test\$|$forking|$not_built"
