# For end-to-end scripts that need tools beyond the build. Source this file, then:
#
#   unavailable MESSAGE   a needed tool or part is missing: the test is skipped (exit 77, which
#                         CTest reports as skipped), or fails under CI=true, where everything the
#                         tests need must have been installed.

unavailable() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
