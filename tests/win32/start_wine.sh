#!/usr/bin/env bash
# start_wine.sh PREFIX | start_wine.sh --stop PREFIX
# Prepares the Wine prefix the Windows tests run in: one persistent Wine
# server and a booted prefix before ctest, so that each test program starts
# in a moment instead of booting Wine again. --stop ends that server.
set -eu
if [ "$1" = --stop ]; then
  WINEPREFIX=$2 wineserver -k 2>/dev/null || true
  exit 0
fi
export WINEPREFIX=$1 WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p
# The 32-bit loader where this machine runs 32-bit programs, else wine64.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  loader=/usr/lib/wine/wine
else
  loader=/usr/lib/wine/wine64
fi
WINELOADER=$loader $loader wineboot -i >/dev/null 2>&1 || true
