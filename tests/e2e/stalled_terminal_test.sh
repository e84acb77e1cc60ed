#!/usr/bin/env bash
# A terminal that stopped reading is given back at the end: with the output stalled by redraws
# the terminal never reads, SIGTERM, SIGHUP or SIGINT ends the run at once, and the bytes the
# terminal gets when it reads again end with the alternate screen left, the cursor shown and
# wrapping on (stalled_terminal.py plays the terminal).
# Arguments: the program, the build directory.
source "$(dirname "$0")/tool_lib.sh"
here="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || unavailable "python3 is not installed"
for signal_name in SIGTERM SIGHUP SIGINT; do
  python3 "$here/stalled_terminal.py" "$signal_name" "$1" || fail "$signal_name"
done
end_checks "ok: a terminal that is not reading is given back at every end"
