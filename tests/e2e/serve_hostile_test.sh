#!/usr/bin/env bash
# Hostile clients of `tankora --serve` (no token, a wrong one, a wrong Host, paths that climb,
# a figure that is no number, a 1 GB body, 1,000 idle connections, a head and a body a byte a
# second): each refused with a status and a reason, the server serving the page meanwhile and
# afterwards. Arguments: the program, the build directory.
source "$(dirname "$0")/tool_lib.sh"
command -v python3 >/dev/null 2>&1 || unavailable "python3 is not installed"

exec python3 "$(dirname "$0")/serve_hostile.py" "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
