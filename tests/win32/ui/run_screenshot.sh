#!/usr/bin/env bash
# run_screenshot.sh PROGRAM.exe SCREENSHOT.png
# Runs a Windows program that shows a dialog, under Wine on a virtual X
# display of its own (Xvfb on a free display number), and converts the
# screenshot the program takes (a BMP beside SCREENSHOT.png) into the PNG.
# Exits 77 (ctest: skipped) with the reason when Xvfb or ImageMagick is
# missing; run_under_wine.sh skips where Wine cannot run the program.
set -u
program=$1
png=$2
bmp=${png%.png}.bmp
here=$(cd "$(dirname "$0")" && pwd)
convert=/usr/bin/convert  # ImageMagick's, not another program of that name
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed: scripts/setup-win32.sh installs it"
  exit 77
fi
if [ ! -x $convert ]; then
  echo "SKIPPED: ImageMagick ($convert) is not installed: scripts/setup-win32.sh installs it"
  exit 77
fi
mkdir -p "$(dirname "$png")"
rm -f "$png" "$bmp"
work=$(mktemp -d)
# Xvfb takes the first free display (its lock files) and writes the number
# to the descriptor given once it accepts connections.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
stop() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb gave no display number"; exit 1
fi
display=:$(head -n1 "$work/display")
echo "virtual display $display"
DISPLAY=$display "$here/../run_under_wine.sh" "$program" "$bmp"
status=$?
if [ -s "$bmp" ]; then
  $convert "$bmp" "$png" && rm -f "$bmp" && echo "screenshot: $png"
fi
exit $status
