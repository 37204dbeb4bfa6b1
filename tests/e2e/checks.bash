# Shared by the tests that go on past a failed check and count them: a work folder of their
# own, removed at the end, `fail` for a check that failed, and `verdict` to end with.
set -uo pipefail
: "${PCX_SOURCE_DIR:?the source tree}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The last line: how many checks failed (and exit status 1), or $1 when none did.
verdict() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "$1"
}
