# Shared by the end-to-end tests that compare a screenshot with tankora_render's picture (the
# window, the xterm and kitty pictures). Sourced; uses the caller's $work and $keep.

# keep_pictures NAME SHOT WANT GOT: after a mismatch, shows why the last look failed and keeps
# the screenshot, the expected picture and the reduced one in $keep for a person to look at.
keep_pictures() {
  local name=$1 shot=$2 want=$3 got=$4
  cat "$work/$name-reduce.err" >&2
  [ -e "$work/$name-compare.err" ] && cat "$work/$name-compare.err" >&2
  mkdir -p "$keep"
  cp "$shot" "$want" "$keep/" 2>/dev/null
  [ -s "$got" ] && cp "$got" "$keep/"
  echo "pictures kept in $keep" >&2
}
