#!/usr/bin/env bash
# kill -9 of `tankora --serve` while clients append at once: the log is whole, every line
# complete, and no append that was answered is lost. Arguments: the program, the build directory.
source "$(dirname "$0")/tool_lib.sh"
command -v python3 >/dev/null 2>&1 || unavailable "python3 is not installed"
exec python3 "$(dirname "$0")/serve_kill.py" "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
