#!/usr/bin/env bash
# Memory that runs out at any point of a run: under every address-space limit (ulimit -v) from
# the least the program starts with to past the least a whole run needs, one page apart, the
# run is either whole or ends with "Out of memory" and status 1, the terminal given back; never
# a crash. The runs happen in pseudo-terminals of the sweep's own (memory_sweep.py).
# Arguments: the program, the build directory.
source "$(dirname "$0")/tool_lib.sh"
program=$1
command -v python3 >/dev/null || unavailable "python3 is not installed"
[[ -x "$program" ]] || unavailable "$program is not built"
exec python3 "$(dirname "$0")/memory_sweep.py" "$program"
