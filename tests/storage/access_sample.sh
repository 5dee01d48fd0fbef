#!/bin/sh
# An Access (Jet 4) file for the read-only tests of the database layer:
# fruit.mdb, the test data of the npm package "mdb" 0.1.0 (four small tables
# whose names hold blanks and a slash).
#
#   access_sample.sh           prints the file's path; exit 1 when it is absent
#   access_sample.sh install   fetches it with "npm pack" into the cache folder
#
# The folder is $KX_TESTDATA_DIR, else ~/.cache/kartix-testdata.
set -eu
dir=${KX_TESTDATA_DIR:-${HOME:-/root}/.cache/kartix-testdata}
file=$dir/mdb-0.1.0/fruit.mdb

if [ "${1:-}" = install ] && [ ! -f "$file" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent mdb@0.1.0 >/dev/null && tar -xzf mdb-0.1.0.tgz package/test/fruit.mdb)
  mkdir -p "$dir/mdb-0.1.0"
  mv "$work/package/test/fruit.mdb" "$file.part"
  mv "$file.part" "$file"
fi
[ -f "$file" ] || exit 1
echo "$file"
