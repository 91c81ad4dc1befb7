#!/usr/bin/env bash
# Starts the built QelClientFM on the demo database on a virtual display as
# a new user would: the demo user logs in, clicks the menu entry "Hello" and
# looks at the "Log" page, then opens "Persons", types "Xaver" into the first
# row's name and clicks "Speichern". Screenshots go to <build folder>/artifacts
# (demo_xvfb_login.png, demo_xvfb_log_page.png, demo_xvfb_persons.png,
# demo_xvfb_saved.png); the run counts as passed when the click ran the code
# item (it is the newest command of the user settings file) and the save
# wrote one more person named "Xaver".
#
#   bash scripts/demo-xvfb-check.sh [build folder]
#
# Exits 77 (skipped) when xvfb-run, xdotool or import (ImageMagick) is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--steps" ]; then
  # Inside xvfb-run: the 1280 x 800 screen has no window manager, so the
  # login dialog is centred and the main window stands at (10, 10).
  PROG=$2 OUT=$3
  # The virtual display, also when the test command asks for offscreen.
  QT_QPA_PLATFORM=xcb "$PROG" >"$OUT/demo_xvfb.log" 2>&1 &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  # Waits for a window whose title matches (a slow machine takes longer).
  wait_window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" >/dev/null; }
  wait_window '^Login$'
  sleep 1
  import -window root "$OUT/demo_xvfb_login.png"
  xdotool mousemove 635 311 click 1; sleep 0.3; xdotool type --delay 40 demo
  xdotool mousemove 635 367 click 1; sleep 0.3; xdotool type --delay 40 demo
  xdotool key Return
  wait_window '^QEL Client1\.04 - Demo$'
  sleep 2
  xdotool mousemove 42 47 click 1; sleep 1     # menu "Demo" / "Hello"
  xdotool mousemove 171 31 click 1; sleep 1    # the "Log" page
  import -window root "$OUT/demo_xvfb_log_page.png"
  xdotool mousemove 50 122 click 1; sleep 2    # menu "Demo" / "Persons"
  xdotool mousemove 260 285 click 1; sleep 0.5 # the first row's name
  xdotool type --delay 60 Xaver; sleep 0.5     # typing opens the editor
  import -window root "$OUT/demo_xvfb_persons.png"
  xdotool mousemove 241 200 click 1; sleep 2   # "Speichern", no Enter first
  import -window root "$OUT/demo_xvfb_saved.png"
  exit 0
fi

BUILD=${1:-build}
BUILD=$(cd "$BUILD" && pwd)
PROG=$BUILD/src/app/QelClientFM
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$PROG" ] || { echo "$PROG is not built" >&2; exit 1; }

# A fresh demo database, so the check never runs on one an older build made.
bash scripts/demo-setup.sh "$(dirname "$PROG")" --reset >/dev/null
OUT=$BUILD/artifacts
mkdir -p "$OUT"
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

DB=$(dirname "$PROG")/demo.sqlite
xavers() { sqlite3 "$DB" "select count(*) from demo_person where name = 'Xaver'"; }
before=$(xavers)
xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --steps "$PROG" "$OUT"

USER_INI=$XDG_CONFIG_HOME/QEL/QelClient/QelClientFM.ini
if ! grep -q "^cmd_1=demo_hello" "$USER_INI" 2>/dev/null; then
  echo "the click on \"Hello\" did not run demo_hello (see $OUT)" >&2
  exit 1
fi
if [ "$(xavers)" != "$((before + 1))" ]; then
  echo "\"Speichern\" did not write the name Xaver (see $OUT)" >&2
  exit 1
fi
echo "the demo user's clicks ran demo_hello and saved Xaver; screenshots in $OUT"
