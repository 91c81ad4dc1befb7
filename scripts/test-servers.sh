#!/usr/bin/env bash
# Starts (start) or stops (stop) the PostgreSQL and MariaDB test servers on
# loopback, each with the test role "qeltest". "start" prints the variables the
# tests read, as shell assignments; "stop" stops only what "start" started.
#
# Several runs may use the servers at once: every "start" of a server that a
# "start" started counts one user ($STATE.pg.users, $STATE.my.users), every
# "stop" one less, and only the stop of the last user stops the server. A
# server that was already running when no "start" had started it is never
# stopped. The counting runs under a lock ($STATE.lock).
# QEL_SERVER_DRY_RUN=1 counts without touching a server: a server counts as
# running while $STATE.<pg|my>.running exists, and the actions are printed
# to standard error ("start pg", "stop my").
set -euo pipefail

STATE=${QEL_SERVER_STATE:-/tmp/qelclientfm-test-servers}
DRY=${QEL_SERVER_DRY_RUN:-}
PG_PASSWORD=qeltest_pw
MY_PASSWORD=qeltest_pw
PG_SCRATCH_OPTIONS="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"

wait_for() { # seconds command...
  local n=$1; shift
  for ((i = 0; i < n * 5; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

pg_version() { ls /usr/lib/postgresql | sort -n | tail -1; }

# A server never inherits the lock (descriptor 9, hence "9>&-" wherever one
# starts): it would hold it for as long as it runs, and every later start or
# stop would wait for it forever. The dry run leaves a stand-in process
# behind the same way.
dry_server() { (sleep 60 >/dev/null 2>&1 &) 9>&-; }

users_of() { cat "$STATE.$1.users" 2>/dev/null || echo 0; }

# One more user of a server that a start started (after starting it when
# AStarted is 1).
count_start() { # server started(0|1)
  if [ "$2" = 1 ]; then
    touch "$STATE.$1"
    echo 1 >"$STATE.$1.users"
  elif [ -e "$STATE.$1" ]; then
    echo $(($(users_of "$1") + 1)) >"$STATE.$1.users"
  fi
}

# One user less; true when it was the last one of a server a start started.
count_stop() { # server
  [ -e "$STATE.$1" ] || return 1
  local n; n=$(($(users_of "$1") - 1))
  if [ "$n" -gt 0 ]; then
    echo "$n" >"$STATE.$1.users"
    return 1
  fi
  rm -f "$STATE.$1" "$STATE.$1.users"
}

pg_running() {
  if [ -n "$DRY" ]; then [ -e "$STATE.pg.running" ]; return; fi
  pg_lsclusters -h 2>/dev/null | awk -v v="$(pg_version)" '$1==v && $2=="main" {print $4}' | grep -q online
}

my_running() {
  if [ -n "$DRY" ]; then [ -e "$STATE.my.running" ]; return; fi
  mysqladmin ping >/dev/null 2>&1
}

start_pg() {
  if [ -n "$DRY" ]; then
    if pg_running; then count_start pg 0; else echo "start pg" >&2; dry_server; touch "$STATE.pg.running"; count_start pg 1; fi
    return
  fi
  local v; v=$(pg_version)
  if ! pg_lsclusters -h 2>/dev/null | awk '{print $1" "$2}' | grep -q "^$v main$"; then
    pg_createcluster "$v" main >/dev/null
  fi
  if ! pg_running; then
    # A server started here holds scratch databases only: it need not
    # survive a crash of the machine, so nothing waits for the disk (every
    # test makes a database of its own, which otherwise syncs its files).
    pg_ctlcluster "$v" main start -- -o "$PG_SCRATCH_OPTIONS" 9>&-
    count_start pg 1
  else
    count_start pg 0
  fi
  wait_for 60 pg_isready -h 127.0.0.1 -p 5432
  su postgres -c "psql -q -v ON_ERROR_STOP=1" <<SQL >/dev/null
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'qeltest') THEN
    CREATE ROLE qeltest LOGIN CREATEDB PASSWORD '$PG_PASSWORD';
  END IF;
END \$\$;
SQL
  if ! su postgres -c "psql -tAc \"SELECT 1 FROM pg_database WHERE datname='qeltest'\"" | grep -q 1; then
    su postgres -c "createdb -O qeltest qeltest"
  fi
}

start_my() {
  if [ -n "$DRY" ]; then
    if my_running; then count_start my 0; else echo "start my" >&2; dry_server; touch "$STATE.my.running"; count_start my 1; fi
    return
  fi
  if ! my_running; then
    mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld
    # As for PostgreSQL: scratch data, so commits do not wait for the disk.
    (mysqld_safe --user=mysql --bind-address=127.0.0.1 --innodb-flush-log-at-trx-commit=0 \
      --innodb-doublewrite=0 >/dev/null 2>&1 &) 9>&-
    count_start my 1
  else
    count_start my 0
  fi
  wait_for 60 mysqladmin ping
  mysql -uroot <<SQL
CREATE USER IF NOT EXISTS 'qeltest'@'localhost' IDENTIFIED BY '$MY_PASSWORD';
CREATE USER IF NOT EXISTS 'qeltest'@'127.0.0.1' IDENTIFIED BY '$MY_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO 'qeltest'@'localhost';
GRANT ALL PRIVILEGES ON *.* TO 'qeltest'@'127.0.0.1';
CREATE DATABASE IF NOT EXISTS qeltest;
SQL
}

stop_pg() {
  count_stop pg || return 0
  if [ -n "$DRY" ]; then echo "stop pg" >&2; rm -f "$STATE.pg.running"; return; fi
  pg_ctlcluster "$(pg_version)" main stop || true
}

stop_my() {
  count_stop my || return 0
  if [ -n "$DRY" ]; then echo "stop my" >&2; rm -f "$STATE.my.running"; return; fi
  mysqladmin -uroot shutdown || true
}

# The counting of every caller goes one at a time.
exec 9>>"$STATE.lock"
flock 9

case "${1:-}" in
  start)
    start_pg >&2
    start_my >&2
    cat <<VARS
export QEL_TEST_PG_HOST=127.0.0.1 QEL_TEST_PG_PORT=5432 QEL_TEST_PG_USER=qeltest QEL_TEST_PG_PASSWORD=$PG_PASSWORD QEL_TEST_PG_DB=qeltest
export QEL_TEST_MY_HOST=127.0.0.1 QEL_TEST_MY_PORT=3306 QEL_TEST_MY_USER=qeltest QEL_TEST_MY_PASSWORD=$MY_PASSWORD QEL_TEST_MY_DB=qeltest
VARS
    ;;
  stop)
    stop_pg
    stop_my
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
