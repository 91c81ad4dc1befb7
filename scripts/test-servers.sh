#!/usr/bin/env bash
# Starts (start) or stops (stop) the PostgreSQL and MariaDB test servers on
# loopback, each with the test role "qeltest". "start" prints the variables the
# tests read, as shell assignments; "stop" stops only what "start" started.
set -euo pipefail

STATE=${QEL_SERVER_STATE:-/tmp/qelclientfm-test-servers}
PG_PASSWORD=qeltest_pw
MY_PASSWORD=qeltest_pw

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

start_pg() {
  local v; v=$(pg_version)
  if ! pg_lsclusters -h 2>/dev/null | awk '{print $1" "$2}' | grep -q "^$v main$"; then
    pg_createcluster "$v" main >/dev/null
  fi
  if ! pg_lsclusters -h | awk -v v="$v" '$1==v && $2=="main" {print $4}' | grep -q online; then
    pg_ctlcluster "$v" main start
    touch "$STATE.pg"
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
  if ! mysqladmin ping >/dev/null 2>&1; then
    mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld
    (mysqld_safe --user=mysql --bind-address=127.0.0.1 >/dev/null 2>&1 &)
    touch "$STATE.my"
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
    if [ -e "$STATE.pg" ]; then pg_ctlcluster "$(pg_version)" main stop || true; rm -f "$STATE.pg"; fi
    if [ -e "$STATE.my" ]; then mysqladmin -uroot shutdown || true; rm -f "$STATE.my"; fi
    ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
