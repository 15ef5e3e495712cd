#!/usr/bin/env bash
# The word size that the Wine loader reads from each program and library of
# a build: all of them must be of the build's own, or the test runner would
# start them with the wrong loader, or refuse them. It reads the headers and
# starts nothing, so it runs where 32-bit Wine cannot.
# Arguments: the build's programs folder, its word size (32 or 64).
set -uo pipefail
bin=$1
expected=$2
. "$(dirname "$0")/wine_loader.sh"

shopt -s nullglob
files=("$bin"/*.exe "$bin"/*.dll)
if [ ! -f "$bin/Veltrano.exe" ]; then
  echo "FAIL: $bin/Veltrano.exe is missing: build the preset first"
  exit 1
fi
status=0
for f in "${files[@]}"; do
  size=$(pe_word_size "$f") || size="no known word size"
  if [ "$size" != "$expected" ]; then
    echo "FAIL: $(basename "$f"): $size, not $expected-bit"
    status=1
  fi
done
# A 64-bit program takes wine64 with no inherited WINEARCH=win32, with which
# wine64 would make a 32-bit prefix that it cannot use.
if [ "$expected" = 64 ]; then
  export WINEARCH=win32
  use_wine_for "$bin/Veltrano.exe" || true
  if [ -n "${WINEARCH+set}" ] || [ "${wine:-}" != /usr/lib/wine/wine64 ]; then
    echo "FAIL: Veltrano.exe would run under ${wine:-no loader} with WINEARCH=${WINEARCH-}"
    status=1
  fi
fi
# Anything else is no Windows program at all.
if size=$(pe_word_size "$0"); then
  echo "FAIL: this script read as a $size-bit program"
  status=1
fi
[ "$status" -eq 0 ] && echo "${#files[@]} programs and libraries, all read as $expected-bit"
exit $status
