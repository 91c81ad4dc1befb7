#!/usr/bin/env bash
# The users of the test servers are counted: a stop ends a server only when
# the last user that started it stops, and a server that was running before
# any start is never stopped. Runs scripts/test-servers.sh in its dry-run
# mode on a state folder of its own, so no real server is touched.
set -euo pipefail
SCRIPT="$(dirname "$0")/../../scripts/test-servers.sh"
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
export QEL_SERVER_DRY_RUN=1 QEL_SERVER_STATE="$DIR/state"

actions() { # command -> the actions it printed, one line ("hung" if it waits)
  local out
  out=$(timeout 20 bash "$SCRIPT" "$1" 2>&1 >/dev/null) || { echo hung; return; }
  echo "$out" | tr '\n' ' ' | sed 's/ $//'
}
expect() { # label expected actual
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected '$2', got '$3'"; exit 1; fi
  echo "ok   $1"
}

expect "first start starts both" "start pg start my" "$(actions start)"
# The started servers live on; a later start must not wait for them.
expect "second start starts nothing" "" "$(actions start)"
expect "users counted" "2 2" "$(cat "$DIR/state.pg.users") $(cat "$DIR/state.my.users")"
expect "first stop keeps both for the other user" "" "$(actions stop)"
expect "one user left" "1" "$(cat "$DIR/state.pg.users")"
expect "last stop stops both" "stop pg stop my" "$(actions stop)"
expect "a stop too many does nothing" "" "$(actions stop)"

# Servers running without a start of ours: used, never stopped.
touch "$DIR/state.pg.running" "$DIR/state.my.running"
expect "running servers are not started" "" "$(actions start)"
expect "nor stopped" "" "$(actions stop)"
[ -e "$DIR/state.pg.running" ] || { echo "FAIL the running server was stopped"; exit 1; }

# Starts and stops at the same time count one by one under the lock.
rm -f "$DIR"/state.*.running
for i in $(seq 8); do bash "$SCRIPT" start >/dev/null 2>&1 & done
wait
expect "eight parallel users" "8" "$(cat "$DIR/state.pg.users")"
for i in $(seq 7); do bash "$SCRIPT" stop >/dev/null 2>&1 & done
wait
expect "seven parallel stops leave one" "1" "$(cat "$DIR/state.pg.users")"
expect "the eighth stops them" "stop pg stop my" "$(actions stop)"
