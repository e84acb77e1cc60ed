# For end-to-end scripts that need tools beyond the build. Source this file, then:
#
#   unavailable MESSAGE   a needed tool or part is missing: the test is skipped (exit 77, which
#                         CTest reports as skipped), or fails under CI=true, where everything the
#                         tests need must have been installed.
#   fail MESSAGE          one check failed; the script goes on, so that one run reports them all.
#   end_checks TEXT [NOTE]
#                         the end of the checks: with failures, their count (and NOTE) and exit
#                         status 1; without, TEXT and status 0.

unavailable() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

end_checks() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)${2:+; $2}" >&2
    exit 1
  fi
  echo "$1"
  exit 0
}
