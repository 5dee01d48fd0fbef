#!/usr/bin/env bash
# run_under_wine.sh PROGRAM.exe [ARGS...]
# Runs a Windows test program under Wine, in the Wine prefix $WINEPREFIX
# (make test-win32 boots it before ctest): a 32-bit program with Wine's
# 32-bit loader, a 64-bit one with wine64. Exits 77 (ctest: skipped) with
# the reason when Wine cannot run the program on this machine.
set -u
program=$1
shift
wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
if objdump -f "$program" 2>/dev/null | grep -q "pei-i386"; then
  if [ ! -x $wine32 ]; then
    echo "SKIPPED: 32-bit Wine (wine32) is not installed: scripts/setup-win32.sh installs it"
    exit 77
  fi
  if ! $wine32 --version >/dev/null 2>&1; then
    echo "SKIPPED: this machine cannot run 32-bit programs, so 32-bit Wine cannot start"
    echo "  $(basename "$program"); make test-win32 runs its 64-bit build under wine64 instead"
    exit 77
  fi
  exec $wine32 "$program" "$@"
fi
if [ ! -x $wine64 ]; then
  echo "SKIPPED: 64-bit Wine (wine64) is not installed: scripts/setup-win32.sh installs it"
  exit 77
fi
WINELOADER=$wine64 exec $wine64 "$program" "$@"
