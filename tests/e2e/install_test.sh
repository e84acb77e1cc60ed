#!/usr/bin/env bash
# The installed layout: `make install` into a temporary DESTDIR puts exactly the program, its
# manual page, its desktop entry, its icon and its AppStream metainfo where man, the menus, the
# icon themes and the software centres look, and writes nothing into the build folder; the
# manual page is clean roff, renders at 60, 80 and 100 columns without one hyphenated word, and
# names every key of the README's table; the desktop entry validates and names the installed
# icon; the installed program runs in a terminal with the graphical display variables unset,
# and serves the installed page with --serve; `make uninstall` with the same DESTDIR and PREFIX removes every installed file again.
#
# Arguments: the program, the build directory.
# Exit status 77 when a tool is missing (a failure under CI=true).
source "$(dirname "$0")/tmux_lib.sh"
set -o pipefail

program=${1:?usage: install_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: install_test.sh PROGRAM BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/tool_lib.sh"

for tool in make cmake groff man desktop-file-validate python3 tmux; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$program" ] || unavailable "$program is not built"

staging=$(mktemp -d "${TMPDIR:-/tmp}/tankora-install.XXXXXX")
cleanup() {
  tmux_cleanup
  rm -rf "$staging"
}
trap cleanup EXIT

prefix=/usr/local
root="$staging/root"
touch "$staging/stamp"
make -C "$source_dir" --no-print-directory install BUILD="$build" DESTDIR="$root" PREFIX="$prefix" \
  >"$staging/install.log" 2>&1 || { cat "$staging/install.log" >&2; fail "make install failed"; }
# (The build step's own log of the up-to-date check aside.)
written=$(find "$build" -newer "$staging/stamp" -type f ! -name .ninja_log ! -name .ninja_deps)
[ -z "$written" ] || fail "make install wrote into the build folder: $written"

# Exactly these files, nothing else (no libraries, no test programs, no render tool).
expected="$prefix/bin/tankora
$prefix/share/applications/tankora.desktop
$prefix/share/icons/hicolor/scalable/apps/tankora.svg
$prefix/share/man/man1/tankora.1
$prefix/share/metainfo/org.example.tankora.metainfo.xml"
# The page for `tankora --serve`, as the web build made it, when it did.
page=$(sed -n 's/^TANKORA_BUILD_PAGE_DIR:PATH=//p' "$build/CMakeCache.txt")
if [ -f "$page/index.html" ]; then
  expected=$( { echo "$expected"; (cd "$page" && find . -type f | sed "s|^\.|$prefix/share/tankora/page|"); } |
             LC_ALL=C sort)
fi
found=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | LC_ALL=C sort)
[ "$found" == "$expected" ] || fail "installed files differ from the layout:
$(diff <(echo "$expected") <(echo "$found"))"
installed="$root$prefix/bin/tankora"
[ -x "$installed" ] || fail "bin/tankora is not executable"
cmp -s "$installed" "$program" || fail "bin/tankora is not the program that was built"
for file in tankora.1:share/man/man1 tankora.desktop:share/applications \
            tankora.svg:share/icons/hicolor/scalable/apps; do
  name=${file%%:*}
  cmp -s "$source_dir/packaging/$name" "$root$prefix/${file#*:}/$name" ||
    fail "$name was not installed as it stands in packaging/"
done
for mode in "$prefix/share/man/man1/tankora.1:644" "$prefix/bin/tankora:755"; do
  actual=$(stat -c %a "$root${mode%:*}")
  [ "$actual" == "${mode##*:}" ] || fail "${mode%:*} has mode $actual, not ${mode##*:}"
done

# The manual page: not one warning from groff at its strictest, and man renders every section.
manual="$root$prefix/share/man/man1/tankora.1"
warnings=$(groff -ww -z -man "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page:
$warnings"
rendered=$(MANWIDTH=80 man -l "$manual" 2>&1) || fail "man -l could not render the page"
for heading in NAME SYNOPSIS DESCRIPTION SCREENS KEYS FILES "EXIT STATUS" DISPLAYS ENVIRONMENT \
               "SEE ALSO"; do
  grep -qx "$heading" <<<"$rendered" || fail "the rendered page has no $heading section"
done
# The synopsis has every option the program's own usage line gives, short and long.
synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$rendered")
for option in $("$program" --help | head -n 1 | grep -o -- '--\?[a-zA-Z]*\(=[a-z|]*\)\?'); do
  grep -qF -- "$option" <<<"$synopsis" || fail "the synopsis lacks $option: $synopsis"
done
for text in 'mileage.dat' '29.5,"12-21-1998"' 'env -u DISPLAY -u WAYLAND_DISPLAY tankora' \
            'tankora --display=cells' 'Ctrl-Break' 'Ctrl-T' '130' '255' '80 × 24' 'sixel' 'kitty'; do
  grep -qF -- "$text" <<<"$rendered" || fail "the rendered page does not mention $text"
done
for variable in TERM DISPLAY WAYLAND_DISPLAY TMUX STY LC_ALL LC_CTYPE LANG; do
  sed -n '/^ENVIRONMENT$/,/^NOTES$/p' <<<"$rendered" | grep -qw -- "$variable" ||
    fail "the ENVIRONMENT section does not name $variable"
done
# At every width no word is hyphenated (groff marks a hyphenation with U+2010, and a break at
# a hyphen of the text leaves a letter and "-" at the end of a line), so every option and every
# quoted message stands whole.
for width in 60 80 100; do
  page=$(MANWIDTH=$width man -l "$manual" 2>/dev/null)
  broken=$(grep -nE '(‐|[[:alpha:]]-)$' <<<"$page")
  [ -z "$broken" ] || fail "at $width columns the page breaks words:
$broken"
  for option in --display=auto --display=window --display=picture --display=cells --help --version; do
    grep -qF -- "$option" <<<"$page" || fail "at $width columns $option does not stand whole"
  done
done
# Every key of the README's table of keys, as the table names it.
keys=$(awk -F'|' '/^## Keys/ { on = 1; next } /^## / { on = 0 } on && NF > 3 && $3 !~ /Key|---/ { print $3 }' \
         "$source_dir/README.md" | tr -d '`' | sed 's| / |\n|g; s|, |\n|g' | sed 's/^ *//; s/ *$//' | sed '/^$/d')
[ "$(wc -l <<<"$keys")" -ge 15 ] || fail "the README's table of keys was not read: $keys"
while IFS= read -r key; do
  grep -qwF -- "$key" <<<"$rendered" || fail "the manual page does not name the key $key"
done <<<"$keys"

# The desktop entry: valid, starts the program in a window, and its icon is the installed one.
entry="$root$prefix/share/applications/tankora.desktop"
complaints=$(desktop-file-validate "$entry" 2>&1)
[ -z "$complaints" ] || fail "desktop-file-validate complains:
$complaints"
for line in "Type=Application" "Exec=tankora" "Terminal=false" "Icon=tankora"; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q '^Categories=\(.*;\)\?Utility;' "$entry" || fail "the desktop entry is not in Utility"

# The icon: well-formed SVG with a size, drawn in the program's two colours only.
python3 - "$root$prefix/share/icons/hicolor/scalable/apps/tankora.svg" <<'EOF' || fail "the icon is not a two-colour SVG"
import re, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
assert root.get("viewBox"), "no viewBox"
colours = set()
for element in root.iter():
    for attribute in ("fill", "stroke"):
        value = element.get(attribute)
        if value and not value.startswith("url(") and value != "none":
            colours.add(value.lower())
assert colours and colours <= {"#000", "#fff", "#000000", "#ffffff"}, colours
EOF

# The installed program runs on its own in the terminal: title, unit choice, a trip, the
# results, the farewell and a normal end.
tmux_start /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY "$installed"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys l
tmux_wait_text 12 25 "Miles done ? "
tmux_type "300"
tmux_keys Enter
tmux_wait_text 14 25 "Number of litres used? "
tmux_type "45"
tmux_keys Enter
tmux_wait_text 23 59 "(Q) to Quit."
tmux_keys q
tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "the installed program ended with status $TMUX_EXIT_STATUS"
# One record, in the working directory the program was started in.
grep -qaxE '25\.[0-9]+,"[0-9]{2}-[0-9]{2}-[0-9]{4}"'$'\r' "$TMUX_WORKDIR/mileage.dat" &&
  [[ "$(wc -l <"$TMUX_WORKDIR/mileage.dat")" -eq 1 ]] ||
  fail "mileage.dat is not one record of about 25.24 mpg: $(cat -A "$TMUX_WORKDIR/mileage.dat" 2>&1)"
# The installed program serves the installed page.
if [ -f "$page/index.html" ]; then
  ( cd "$staging" && exec "$installed" --serve=127.0.0.1:0 ) >"$staging/serve.out" 2>&1 &
  serve_pid=$!
  for _ in $(seq 100); do
    grep -q "until Ctrl-C." "$staging/serve.out" && break
    sleep 0.1
  done
  address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$staging/serve.out")
  python3 - "$address" "$root$prefix/share/tankora/page/index.html" <<'EOF' ||
import sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=10) as answer, open(sys.argv[2], "rb") as page:
    assert answer.read() == page.read()
EOF
    fail "the installed program does not serve the installed page: $(cat "$staging/serve.out")"
  kill "$serve_pid"
  wait "$serve_pid"
fi
# The metainfo validates.
if command -v appstreamcli >/dev/null 2>&1; then
  validation=$(appstreamcli validate --no-net "$root$prefix/share/metainfo/org.example.tankora.metainfo.xml" 2>&1) ||
    fail "appstreamcli does not validate the installed metainfo:
$validation"
else
  unavailable "appstreamcli is not installed"
fi
# The uninstall takes the staged files away again, from under the same DESTDIR and PREFIX: the
# real prefix is never touched.
make -C "$source_dir" --no-print-directory uninstall BUILD="$build" DESTDIR="$root" PREFIX="$prefix" \
  >"$staging/uninstall.log" 2>&1 || { cat "$staging/uninstall.log" >&2; fail "make uninstall failed"; }
left=$(cd "$root" && find . -type f -o -type l)
[ -z "$left" ] || fail "the uninstall left files behind: $left"
grep -q "Removing $root$prefix/bin/tankora" "$staging/uninstall.log" ||
  fail "the uninstall did not remove the staged program"
end_checks "ok"
