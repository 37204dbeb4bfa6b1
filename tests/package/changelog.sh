#!/usr/bin/env bash
# The package's version is the project's: the check that `make deb` and the package build
# run passes on this tree and stops a tree whose debian/changelog names another version.
set -euo pipefail
: "${PCX_SOURCE_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$PCX_SOURCE_DIR/scripts/check-version" "$PCX_SOURCE_DIR" ||
    { echo "FAIL: debian/changelog and CMakeLists.txt name different versions"; exit 1; }

mkdir -p "$work/tree/debian"
cp "$PCX_SOURCE_DIR/CMakeLists.txt" "$work/tree/"
sed '1s/(\([^)]*\))/(\1.1)/' "$PCX_SOURCE_DIR/debian/changelog" >"$work/tree/debian/changelog"
if "$PCX_SOURCE_DIR/scripts/check-version" "$work/tree" 2>"$work/err"; then
    echo "FAIL: the check accepts a changelog of $(head -1 "$work/tree/debian/changelog")"
    exit 1
fi
grep -q 'version mismatch' "$work/err" || { echo "FAIL: the check says: $(cat "$work/err")"; exit 1; }
echo "version: the changelog names the project's version; another one is refused"
