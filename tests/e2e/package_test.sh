#!/usr/bin/env bash
# The Debian package: CPack builds a .deb from the build directory (into a temporary directory,
# so the build directory keeps no trace) whose control fields name the package and its version,
# whose dependencies are the system's shared libraries the program links (the terminfo library
# among them, none of it built in) and SDL2, which the desktop entry needs to open its window,
# and which recommends the HTTP and QR code libraries that `tankora --serve` loads; whose files
# are the installed layout under /usr (the page for --serve among them, where the web build has
# made it), the manual page gzipped as Debian keeps it,
# plus the machine-readable copyright and the changelog every Debian package carries and the
# package's lintian override; nothing more. lintian finds no error and no warning in it (the one
# override has its reason), nor in the copyright file read as a source package's; hardening-check
# passes its program, and its AppStream metainfo validates.
#
# Arguments: the program, the build directory.
# Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail

program=${1:?usage: package_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: package_test.sh PROGRAM BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/tool_lib.sh"

for tool in cpack dpkg-deb ldd gzip lintian hardening-check appstreamcli readelf; do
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
version=$(field Version)
[ "$(field Package)" == tankora ] || fail "Package is \"$(field Package)\""
[[ "$(field Version)" == 4.4-* ]] || fail "Version is \"$(field Version)\", not 4.4-<revision>"
[ "$(field Architecture)" == "$(dpkg --print-architecture 2>/dev/null || field Architecture)" ] ||
  fail "Architecture is \"$(field Architecture)\""
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(field Description)" ] || fail "the package has no description"

# Each dependency is a package name, perhaps with a version: "libsdl2-2.0-0 (>= 2.0.12)".
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
# The system's shared libraries, the terminfo library among them: nothing of them is built in.
# (grep reads the whole list: a grep -q that stops early would fail the pipe.)
libraries=$(ldd "$program")
grep -q '=> .*/libtinfo\.so\.6 ' <<<"$libraries" ||
  fail "the program does not load the system's libtinfo: $libraries"
required=(libc6 libtinfo6 zlib1g)
grep -q 'libstdc++' <<<"$libraries" && required+=(libstdc++6)
for library in "${required[@]}"; do
  grep -qx "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
# SDL2 is loaded only for a window, never linked; the package depends on it when the window is
# built in, for the desktop entry it installs starts the program with no terminal.
grep -q 'libSDL2' <<<"$libraries" && fail "the program links SDL2 instead of loading it"
if grep -qa 'libSDL2-2.0.so.0' "$program"; then
  grep -qx 'libsdl2-2.0-0' <<<"$depends" || fail "Depends lacks libsdl2-2.0-0: $(field Depends)"
  window=yes
else
  grep -qx 'libsdl2-2.0-0' <<<"$depends" && fail "Depends requires SDL2 without the window"
  echo "note: the program was built without the window: no SDL2, no desktop entry"
  window=no
fi
# So are the HTTP and QR code libraries, by `tankora --serve` alone: recommended.
grep -q 'libmicrohttpd\|libqrencode' <<<"$libraries" &&
  fail "the program links the HTTP or QR code library instead of loading it"
recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for library in libmicrohttpd12 libqrencode4; do
  grep -qx "$library" <<<"$recommends" || fail "Recommends lacks $library: $(field Recommends)"
done

# The files: the installed layout under /usr and the Debian documents, nothing else.
expected="/usr/bin/tankora
$([ $window == yes ] && echo /usr/share/applications/tankora.desktop)
/usr/share/doc/tankora/changelog.Debian.gz
/usr/share/doc/tankora/copyright
$([ $window == yes ] && echo /usr/share/icons/hicolor/scalable/apps/tankora.svg)
/usr/share/lintian/overrides/tankora
/usr/share/man/man1/tankora.1.gz
$([ $window == yes ] && echo /usr/share/metainfo/org.example.tankora.metainfo.xml)"
expected=$(sed '/^$/d' <<<"$expected")
# The page for `tankora --serve`, as the web build made it, when it did.
page=$(sed -n 's/^TANKORA_BUILD_PAGE_DIR:PATH=//p' "$build/CMakeCache.txt")
if [ -f "$page/index.html" ]; then
  expected=$( { echo "$expected"; (cd "$page" && find . -type f | sed 's|^\.|/usr/share/tankora/page|'); } |
             LC_ALL=C sort)
fi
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
if [ $window == yes ]; then
  for name in tankora.desktop:share/applications tankora.svg:share/icons/hicolor/scalable/apps; do
    cmp -s "$source_dir/packaging/${name%%:*}" "$unpacked/usr/${name#*:}/${name%%:*}" ||
      fail "${name%%:*} in the package differs from packaging/"
  done
  # The metainfo validates, names the desktop entry and the package's version.
  metainfo="$unpacked/usr/share/metainfo/org.example.tankora.metainfo.xml"
  validation=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
    fail "appstreamcli does not validate the metainfo:
$validation"
  grep -q '<launchable type="desktop-id">tankora.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
  grep -q "<release version=\"${version%-*}\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"/>" "$metainfo" ||
    fail "the metainfo's release is not ${version%-*} with a date"
fi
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

# The copyright file is machine-readable and covers every file; lintian reads it (below).
copyright="$unpacked/usr/share/doc/tankora/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no paragraph for every file"

# lintian, as Debian's archive runs it (root is warned about, not refused), with every tag it
# knows: no error and no warning; the overrides each have a reason in the line above them,
# and none hides a library built into the program.
report=$(lintian --allow-root --pedantic --display-info --display-experimental --show-overrides "$deb" 2>&1)
echo "$report" | grep -E '^[EWIPXO]: ' | sed 's/^/lintian: /'
grep -q '^E: ' <<<"$report" && fail "lintian finds errors:
$(grep '^E: ' <<<"$report")"
grep -q '^W: ' <<<"$report" && fail "lintian warns:
$(grep '^W: ' <<<"$report")"
grep -q 'embedded-library' <<<"$report" && fail "lintian finds a library built in:
$(grep 'embedded-library' <<<"$report")"
grep -qiE 'copyright|dep5' <<<"$(grep -E '^[EWIXO]: ' <<<"$report")" &&
  fail "lintian finds fault with the copyright file"
# lintian reads a copyright file's machine-readable form only in a source package: the tree's
# files (as git has them, else as they stand) as a native one, its debian/ made from packaging/.
# No error and no warning: every licence named has its text, every pattern matches files.
if command -v dpkg-source >/dev/null 2>&1; then
  tree="$staging/source/tankora-${version%-*}"
  mkdir -p "$tree/debian/source"
  if files=$(git -c safe.directory='*' -C "$source_dir" ls-files -z 2>/dev/null) && [ -n "$files" ]; then
    (cd "$source_dir" && git -c safe.directory='*' ls-files -z | xargs -0 cp --parents -t "$tree")
  else
    (cd "$source_dir" && find . -path ./.git -prune -o -path './build*' -prune -o -name node_modules -prune \
       -o -type f -print0 | xargs -0 cp --parents -t "$tree")
  fi
  cp "$source_dir/packaging/copyright" "$tree/debian/copyright"
  sed '1s/^tankora ([^)]*)/tankora ('"${version%-*}"')/' "$source_dir/packaging/changelog.Debian" >"$tree/debian/changelog"
  echo "3.0 (native)" >"$tree/debian/source/format"
  printf 'Source: tankora\nMaintainer: %s\nSection: utils\nPriority: optional\nStandards-Version: 4.6.2\nRules-Requires-Root: no\n\nPackage: tankora\nArchitecture: any\nDescription: %s\n %s\n' \
    "$(field Maintainer)" "$(field Description | head -n 1)" "the package's source, for its copyright file" >"$tree/debian/control"
  if (cd "$staging/source" && dpkg-source -b "$(basename "$tree")" >"$staging/source.log" 2>&1); then
    source_report=$(lintian --allow-root --pedantic "$staging"/source/*.dsc 2>&1)
    grep -E '^[EW]: ' <<<"$source_report" | grep -q . && fail "lintian finds fault with the source's copyright:
$(grep -E '^[EW]: ' <<<"$source_report")"
  else
    cat "$staging/source.log" >&2
    fail "dpkg-source could not make the source package"
  fi
else
  unavailable "dpkg-source is not installed"
fi
awk '/^[^#]/ && previous !~ /^# ./ { print "an override without its reason: " $0; bad = 1 }
     { previous = $0 } END { exit bad }' "$source_dir/packaging/tankora.lintian-overrides" ||
  fail "an override in packaging/tankora.lintian-overrides has no reason"

# The packaged program is hardened as Debian builds programs. Control-flow protection reaches
# a program only where the C library's start files carry its marks as well: where they do not
# (Debian 12), no program can have it, and it is left out of the check.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
start_file=$("${compiler:-c++}" -print-file-name=Scrt1.o 2>/dev/null)
hardening_options=()
if ! readelf -n "$start_file" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
  hardening_options+=(--nocfprotection)
  echo "note: the C library's start files ($start_file) have no control-flow marks"
fi
hardening=$(hardening-check "${hardening_options[@]}" "$unpacked/usr/bin/tankora" 2>&1) ||
  fail "hardening-check fails the packaged program:
$hardening"
echo "$hardening" | sed 's/^/hardening-check: /'

end_checks "ok"
