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
bash scripts/build.sh
bash scripts/demo-setup.sh build/src/shell

PROGRAM=build/src/shell/QelClientFM
if [ "${1:-}" = "--xvfb" ]; then
  echo "Starting QelClientFM on a virtual display (nothing is visible; stop it with Ctrl+C)."
  exec xvfb-run -a "$PROGRAM"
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
exec "$PROGRAM"
