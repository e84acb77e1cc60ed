#!/usr/bin/env bash
# Runs a command as the owner of a folder (the build folder, or the source tree before there is
# one) when root runs it in a tree that belongs to another user, so that a root `make install`
# after a user's `make run` builds as that user and leaves no file of root's in the build.
# Anyone else, and root in its own tree, runs the command as it is.
#   as-owner.sh FOLDER COMMAND [ARGUMENT...]
set -euo pipefail
folder=${1:?usage: as-owner.sh FOLDER COMMAND [ARGUMENT...]}
shift
[ -e "$folder" ] || folder=$(dirname "$0")/..
owner=$(stat -c %u "$folder")
if [ "$(id -u)" -ne 0 ] || [ "$owner" -eq 0 ]; then
  exec "$@"
fi
group=$(stat -c %g "$folder")
home=$(getent passwd "$owner" | cut -d: -f6) || home=
if [ -n "$home" ]; then
  exec setpriv --reuid="$owner" --regid="$group" --init-groups env HOME="$home" "$@"
fi
exec setpriv --reuid="$owner" --regid="$group" --clear-groups "$@"
