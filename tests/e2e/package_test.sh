#!/usr/bin/env bash
# The Debian package: CPack builds a .deb from the build directory (into a temporary directory,
# so the build directory keeps no trace) whose control fields name the package and its version,
# whose dependencies leave SDL2 out (it is recommended when the window is built in, for the
# program loads it only to open a window), and whose files
# are the installed layout under /usr, the manual page gzipped as Debian keeps it, plus the
# copyright and changelog every Debian package carries and the package's lintian overrides;
# nothing more. lintian finds no error in it, and every warning it has is overridden with its
# reason.
#
# Arguments: the program, the build directory.
# Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail

program=${1:?usage: package_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: package_test.sh PROGRAM BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/tool_lib.sh"

for tool in cpack dpkg-deb ldd gzip lintian; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$program" ] || unavailable "$program is not built"
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: $build has no CPackConfig.cmake" >&2; exit 1; }

staging=$(mktemp -d "${TMPDIR:-/tmp}/tankora-package.XXXXXX")
trap 'rm -rf "$staging"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$staging" >"$staging/cpack.log" 2>&1; then
  cat "$staging/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
shopt -s nullglob
packages=("$staging"/*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "FAIL: cpack made ${#packages[@]} packages, not 1" >&2; exit 1; }
deb=${packages[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" == tankora ] || fail "Package is \"$(field Package)\""
[[ "$(field Version)" == 4.4-* ]] || fail "Version is \"$(field Version)\", not 4.4-<revision>"
[ "$(field Architecture)" == "$(dpkg --print-architecture 2>/dev/null || field Architecture)" ] ||
  fail "Architecture is \"$(field Architecture)\""
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(field Description)" ] || fail "the package has no description"

# Each dependency is a package name, perhaps with a version: "libsdl2-2.0-0 (>= 2.0.12)".
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
# The C library always; the C++ run-time only where the program loads it (it is linked in when
# the build can, to start faster).
required=(libc6)
ldd "$program" | grep -q 'libstdc++' && required+=(libstdc++6)
for library in "${required[@]}"; do
  grep -qx "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
# SDL2 is loaded only for a window: never required, recommended when the window is built in.
grep -qx 'libsdl2-2.0-0' <<<"$depends" && fail "Depends requires SDL2: $(field Depends)"
ldd "$program" | grep -q 'libSDL2' && fail "the program links SDL2 instead of loading it"
if grep -qa 'libSDL2-2.0.so.0' "$program"; then
  recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
  grep -qx 'libsdl2-2.0-0' <<<"$recommends" ||
    fail "Recommends lacks libsdl2-2.0-0: $(field Recommends)"
else
  echo "note: the program was built without the window, so no SDL2 is recommended"
fi

# The files: the installed layout under /usr and the Debian documents, nothing else.
expected="/usr/bin/tankora
/usr/share/applications/tankora.desktop
/usr/share/doc/tankora/changelog.Debian.gz
/usr/share/doc/tankora/copyright
/usr/share/icons/hicolor/scalable/apps/tankora.svg
/usr/share/lintian/overrides/tankora
/usr/share/man/man1/tankora.1.gz"
contents=$(dpkg-deb -c "$deb")
found=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sed 's|^\./|/|' | LC_ALL=C sort)
[ "$found" == "$expected" ] || fail "the package's files differ from the layout:
$(diff <(echo "$expected") <(echo "$found"))"
awk '$6 == "./usr/bin/tankora" { print $1 }' <<<"$contents" | grep -q '^-rwxr-xr-x$' ||
  fail "usr/bin/tankora is not executable in the package"
awk '$1 !~ /^d/ && $6 != "./usr/bin/tankora" { print $1 }' <<<"$contents" | grep -qvx -- '-rw-r--r--' &&
  fail "data files in the package are not mode 644"
awk '$1 !~ /^d/ { print $2 }' <<<"$contents" | grep -qvx 'root/root' &&
  fail "files in the package are not owned by root"

# The files' contents: the documents as they stand in packaging/ (the manual page and the
# changelog after gunzip), and the built program.
unpacked="$staging/unpacked"
dpkg-deb -x "$deb" "$unpacked"
for name in tankora.desktop:share/applications tankora.svg:share/icons/hicolor/scalable/apps; do
  cmp -s "$source_dir/packaging/${name%%:*}" "$unpacked/usr/${name#*:}/${name%%:*}" ||
    fail "${name%%:*} in the package differs from packaging/"
done
gzip -dc "$unpacked/usr/share/man/man1/tankora.1.gz" | cmp -s - "$source_dir/packaging/tankora.1" ||
  fail "the packaged manual page is not packaging/tankora.1"
gzip -dc "$unpacked/usr/share/doc/tankora/changelog.Debian.gz" |
  head -n 1 | grep -q "^tankora ($(field Version)) " ||
  fail "the changelog does not start with the package's version $(field Version)"
cmp -s "$source_dir/packaging/tankora.lintian-overrides" "$unpacked/usr/share/lintian/overrides/tankora" ||
  fail "the lintian overrides in the package differ from packaging/"
# The program is stripped as Debian strips programs, the compiler's notes too; the same gives
# the same bytes.
if command -v strip >/dev/null 2>&1; then
  strip --remove-section=.comment --remove-section=.note -o "$staging/tankora.stripped" "$program" &&
    cmp -s "$staging/tankora.stripped" "$unpacked/usr/bin/tankora" ||
    fail "usr/bin/tankora in the package is not the built program, stripped"
fi

# lintian, as Debian's archive runs it (root is warned about, not refused): no error at all;
# every warning has an override, and each override a reason in the line above it.
report=$(lintian --allow-root --pedantic --display-info --show-overrides "$deb" 2>&1)
echo "$report" | grep -E '^[EWIPO]: ' | sed 's/^/lintian: /'
grep -q '^E: ' <<<"$report" && fail "lintian finds errors:
$(grep '^E: ' <<<"$report")"
grep -q '^W: ' <<<"$report" && fail "lintian warns:
$(grep '^W: ' <<<"$report")"
grep -q '^O: ' <<<"$report" || fail "lintian used none of the package's overrides"
awk '/^[^#]/ && previous !~ /^# ./ { print "an override without its reason: " $0; bad = 1 }
     { previous = $0 } END { exit bad }' "$source_dir/packaging/tankora.lintian-overrides" ||
  fail "an override in packaging/tankora.lintian-overrides has no reason"

end_checks "ok"
