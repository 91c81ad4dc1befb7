#!/usr/bin/env bash
# The one command for a fresh Debian 12 machine: installs what is missing,
# builds QelClientFM, creates the demo database and settings beside the
# program and starts it. Log in as admin / admin (administrator) or
# demo / demo (user).
#
#   bash scripts/run-demo.sh           start on the current display
#   bash scripts/run-demo.sh --xvfb    start on a virtual display (xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Only the program, and quietly: the build's progress goes to a log that is
# shown when the build fails.
mkdir -p build
BUILD_LOG=build/run-demo-build.log
echo "Building QelClientFM (the first time takes a few minutes) ..."
if ! BUILD_TARGET=QelClientFM bash scripts/build.sh >"$BUILD_LOG" 2>&1; then
  cat "$BUILD_LOG" >&2
  echo "The build failed; its output is above and in $BUILD_LOG." >&2
  exit 1
fi
bash scripts/demo-setup.sh build/src/app

PROGRAM=build/src/app/QelClientFM
if [ "${1:-}" = "--xvfb" ]; then
  # xvfb-run picks a free display; the program's wrapper says which.
  # A program on another terminal reaches it with both DISPLAY and the
  # authority file xvfb-run made (XAUTHORITY).
  exec xvfb-run -a bash -c 'echo "Starting QelClientFM on the virtual display $DISPLAY" \
"(authority file $XAUTHORITY). Nothing shows here; a screenshot from another terminal:" \
"DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root shot.png." \
"Stop it with Ctrl+C."; exec "$0"' "$PROGRAM"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
No display: QelClientFM is a desktop program and needs one.
Everything is built and set up; start it
  - from a desktop session:     $PROGRAM
  - on a virtual display:       xvfb-run -a $PROGRAM
                                (or: bash scripts/run-demo.sh --xvfb)
  - over SSH with X forwarding: ssh -X <host>, then $PROGRAM
MSG
  exit 2
fi
echo "Starting QelClientFM: log in as admin / admin or demo / demo."
exec "$PROGRAM"
