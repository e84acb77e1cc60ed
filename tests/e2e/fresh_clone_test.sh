#!/usr/bin/env bash
# The README's commands on clean clones, as a user and root meet them. As an unprivileged user,
# `make run` builds the program and shows its title; root's `make install` after it (into a
# staging DESTDIR) builds as that user, so the tree keeps no file of root's; the user's own
# `make install PREFIX=$HOME/.local` and `make uninstall PREFIX=$HOME/.local` then succeed and
# leave no file behind, and root's `make uninstall` with its DESTDIR empties the stage. Beside
# it, root's `make package` in a second clean clone at a path of another length gives a .deb
# byte-identical to the user's `make package`.
#
# The clones are of the last commit (work not yet committed is not in them). Each builds the
# program alone, the tests not, in parallel. Needs root, to make the user, and a git checkout.
#
# Arguments: the program, the build directory.
# Exit status 77 when a tool is missing (a failure under CI=true).
# (tmux_lib's fail ends the test at the first failure: each step needs the one before.)
source "$(dirname "$0")/tmux_lib.sh"
set -o pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)

[ "$(id -u)" -eq 0 ] || unavailable "the test makes a user and runs root's make install: run it as root"
for tool in git make useradd userdel setpriv tmux cmp; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
commit=$(git -c safe.directory='*' -C "$source_dir" rev-parse HEAD 2>/dev/null) ||
  unavailable "$source_dir is not a git checkout"

user="tankora-e2e-$$"
home=$(mktemp -d /tmp/tankora-user.XXXXXX)
other=$(mktemp -d /tmp/tankora-other-clone.XXXXXX)
stage=$(mktemp -d /tmp/tankora-root-stage.XXXXXX)
packager=""
cleanup() {
  [ -n "$packager" ] && kill "$packager" 2>/dev/null
  tmux_cleanup
  userdel "$user" >/dev/null 2>&1
  rm -rf "$home" "$other" "$stage"
}
trap cleanup EXIT

useradd --no-create-home --home-dir "$home" --shell /bin/bash "$user" ||
  fail "could not make the user $user"
chown "$user:" "$home"
chmod 755 "$home"
as_user() { setpriv --reuid="$user" --regid="$user" --init-groups env HOME="$home" "$@"; }
# Each clone builds with the machine's processors, in the background of the other.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

tree="$home/tankora"
# Cloned by root (the source may be root's, which git refuses to read for another user), then
# given to the user as a clone of their own would be.
git -c safe.directory='*' clone -q "$source_dir" "$tree" || fail "could not clone $source_dir"
chown -R "$user:" "$tree"
[ "$(git -c safe.directory="*" -C "$tree" rev-parse HEAD)" == "$commit" ] || fail "the user's clone is not at $commit"
root_tree="$other/a-longer-path-for-the-second-clone/tankora"
mkdir -p "$(dirname "$root_tree")"
git -c safe.directory='*' clone -q "$source_dir" "$root_tree" || fail "root could not clone $source_dir"
echo "clones of $commit: $tree (the user's) and $root_tree (root's)"

# Root's package, built while the user's run builds.
(make -C "$root_tree" --no-print-directory package >"$other/package.log" 2>&1; echo $? >"$other/package.status") &
packager=$!

# The user's make run, in a terminal, to the title and through one trip. (The build's output
# stands above the shell's first line afterwards, so the terminal's restore is left to the
# tests that run the program alone.)
tmux_start /usr/bin/setpriv --reuid="$user" --regid="$user" --init-groups \
  env HOME="$home" make -C "$tree" --no-print-directory run
tmux_wait_text 5 32 "Tankora 4.4" 280
tmux_type_trip l 300 45
tmux_wait_text 23 59 "(Q) to Quit."
tmux_keys q
tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "make run ended with status $TMUX_EXIT_STATUS, not 0"
[ "$(wc -l <"$tree/mileage.dat")" -eq 1 ] || fail "the run did not append one record to the user's log"
[ -f "$tree/build/tankora" ] || fail "make run built no build/tankora"

# Root's make install after it: the user's tree keeps no file of root's.
make -C "$tree" --no-print-directory install DESTDIR="$stage" >"$stage.log" 2>&1 ||
  { cat "$stage.log" >&2; fail "root's make install failed"; }
[ -x "$stage/usr/local/bin/tankora" ] || fail "root's make install put no usr/local/bin/tankora"
owned=$(find "$tree" ! -user "$user" | head -n 5)
[ -z "$owned" ] || fail "root's make install left files in the user's tree that are not the user's: $owned"

# The user's own install and uninstall under ~/.local.
as_user make -C "$tree" --no-print-directory install PREFIX="$home/.local" >"$other/user-install.log" 2>&1 ||
  { cat "$other/user-install.log" >&2; fail "the user's make install PREFIX=~/.local failed"; }
for file in bin/tankora share/man/man1/tankora.1 share/applications/tankora.desktop \
            share/icons/hicolor/scalable/apps/tankora.svg share/metainfo/org.example.tankora.metainfo.xml; do
  [ -f "$home/.local/$file" ] || fail "the user's make install put no ~/.local/$file"
done
as_user make -C "$tree" --no-print-directory uninstall PREFIX="$home/.local" >"$other/user-uninstall.log" 2>&1 ||
  { cat "$other/user-uninstall.log" >&2; fail "the user's make uninstall PREFIX=~/.local failed"; }
left=$(find "$home/.local" ! -type d)
[ -z "$left" ] || fail "the user's make uninstall left files behind: $left"
make -C "$tree" --no-print-directory uninstall DESTDIR="$stage" >>"$stage.log" 2>&1 ||
  { cat "$stage.log" >&2; fail "root's make uninstall failed"; }
left=$(find "$stage" ! -type d)
[ -z "$left" ] || fail "root's make uninstall left files behind: $left"
rm -f "$stage.log"

# The user's package, and root's from the other clone: the same bytes.
as_user make -C "$tree" --no-print-directory package >"$other/user-package.log" 2>&1 ||
  { cat "$other/user-package.log" >&2; fail "the user's make package failed"; }
wait "$packager"
packager=""
[ "$(cat "$other/package.status")" == 0 ] || { cat "$other/package.log" >&2; fail "root's make package failed"; }
shopt -s nullglob
mine=("$tree"/build/*.deb)
theirs=("$root_tree"/build/*.deb)
[ ${#mine[@]} -eq 1 ] && [ ${#theirs[@]} -eq 1 ] || fail "not one .deb in each build: ${mine[*]} ${theirs[*]}"
cmp "${mine[0]}" "${theirs[0]}" || fail "the two clones' packages differ"
echo "ok: $(basename "${mine[0]}") the same from both clones ($(stat -c %s "${mine[0]}") bytes)"
