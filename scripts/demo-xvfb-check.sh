#!/usr/bin/env bash
# Starts the built QelClientFM on the demo database on a virtual display as
# a new user would: the demo user logs in, clicks the menu entry "Hello" and
# looks at the "Log" page, then opens "Persons", types "Xaver" into the first
# row's name and clicks "Speichern", types an amount beyond the range into the
# first row (the editor refuses it and says why) and clicks "Speichern" again,
# then leaves a change pending and clicks the tab's close button.
# Screenshots go to <build folder>/artifacts (demo_xvfb_login.png,
# demo_xvfb_log_page.png, demo_xvfb_persons.png, demo_xvfb_saved.png,
# demo_xvfb_amount_refused.png, demo_xvfb_question.png); the run counts as
# passed when the click ran the code item (it is the newest command of the
# user settings file), the save wrote one more person named "Xaver", the
# refused amount left the database's value and showed its message, and the
# close asked "Ungespeicherte Änderungen verwerfen?" without writing the
# pending change.  It works on a copy of the program with demo files of its
# own in a temporary folder: the user's demo database, settings file and
# key file beside the built program stay as they are.
#
#   bash scripts/demo-xvfb-check.sh [build folder]
#
# Exits 77 (skipped) when xvfb-run, xdotool, import or convert (ImageMagick)
# is missing.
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
  # An amount beyond the 64-bit hundredths into the first row: the editor
  # refuses it and says why; "Speichern" writes nothing of it.
  xdotool mousemove 532 285 click 1; sleep 0.5 # the first row's amount
  xdotool type --delay 40 99999999999999999999; sleep 0.3
  xdotool key Return; sleep 0.5
  xdotool mousemove 241 200 click 1; sleep 2   # "Speichern"
  import -window root "$OUT/demo_xvfb_amount_refused.png"
  xdotool mousemove 532 285 click 1; sleep 0.3 # into the open editor
  xdotool key Escape; sleep 0.5                # the old value stays
  # A change left pending, then the tab's close button: the question.
  xdotool mousemove 400 307 click 1; sleep 0.5 # the second row's city
  xdotool type --delay 60 Ulm; sleep 0.3
  xdotool mousemove 977 66 click 1             # the tab's close button
  if timeout 20 xdotool search --sync --onlyvisible --name '^QEL Client$' >/dev/null; then
    sleep 0.5
    import -window root "$OUT/demo_xvfb_question.png"
    touch "$OUT/demo_xvfb_question.seen"
    xdotool key Escape; sleep 0.5              # "No": everything stays
  fi
  exit 0
fi

BUILD=${1:-build}
BUILD=$(cd "$BUILD" && pwd)
PROG=$BUILD/src/app/QelClientFM
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$PROG" ] || { echo "$PROG is not built" >&2; exit 1; }

# The check runs on its own copy of the program in a folder of its own,
# with a fresh demo database, settings file and key file made there: the
# user's demo files beside the built program are never read or written.
USER_FILES=$(dirname "$PROG")
fingerprint() {
  (cd "$USER_FILES" && for f in demo.sqlite QelClientFM.ini QelClientFM.keys; do
    if [ -f "$f" ]; then echo "$f $(cksum <"$f")"; else echo "$f none"; fi
  done)
}
user_files_before=$(fingerprint)
RUN=$(mktemp -d)
XDG_CONFIG_HOME=$RUN/config
export XDG_CONFIG_HOME
trap 'rm -rf "$RUN"' EXIT
mkdir -p "$RUN/program" "$XDG_CONFIG_HOME"
# A hard link where the file system allows one, else a copy.
ln "$PROG" "$RUN/program/QelClientFM" 2>/dev/null || cp "$PROG" "$RUN/program/QelClientFM"
if [ -d "$USER_FILES/fonts" ]; then cp -r "$USER_FILES/fonts" "$RUN/program/"; fi
PROG=$RUN/program/QelClientFM
bash scripts/demo-setup.sh "$RUN/program" >/dev/null
OUT=$BUILD/artifacts
mkdir -p "$OUT"

DB=$RUN/program/demo.sqlite
xavers() { sqlite3 "$DB" "select count(*) from demo_person where name = 'Xaver'"; }
# The amount of the grid's first row (Alma's, the first by name).
amount() { sqlite3 "$DB" "select amount from demo_person where demo_person_id = '8A1B2C3D-0000-4000-8000-000000000027'"; }
before=$(xavers)
amount_before=$(amount)
rm -f "$OUT/demo_xvfb_question.seen"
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
if [ "$(amount)" != "$amount_before" ]; then
  echo "the refused amount reached the database: $(amount) (see $OUT)" >&2
  exit 1
fi
# The editor's message (its pale yellow box below the cell) is on the screen.
marked=$(convert "$OUT/demo_xvfb_amount_refused.png" -crop 700x60+480+295 +repage txt:- |
  grep -ci '#FFF3C4' || true)
if [ "${marked:-0}" -lt 200 ]; then
  echo "the refused amount left no message on the screen (see $OUT)" >&2
  exit 1
fi
if [ ! -f "$OUT/demo_xvfb_question.seen" ]; then
  echo "closing the tab with a pending change asked nothing (see $OUT)" >&2
  exit 1
fi
if [ "$(sqlite3 "$DB" "select count(*) from demo_person where city = 'Ulm'")" != 0 ]; then
  echo "the pending change was written without a save (see $OUT)" >&2
  exit 1
fi
if [ "$(fingerprint)" != "$user_files_before" ]; then
  echo "the check changed the user's demo files in $USER_FILES" >&2
  exit 1
fi
echo "the demo user's clicks ran demo_hello and saved Xaver; an amount out of range was refused"
echo "and kept out of the database; closing the tab with a change pending asked first;"
echo "screenshots in $OUT"
