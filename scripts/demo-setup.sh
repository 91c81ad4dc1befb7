#!/usr/bin/env bash
# Creates the demo installation beside the QelClientFM program: the SQLite
# database demo.sqlite (from demo/demo-303.sql), the settings file
# QelClientFM.ini that points at it, the style sheet it names
# (styles/QelLight.qss, from demo/styles) and the cipher's key file
# QelClientFM.keys with a new random key table.
#
#   bash scripts/demo-setup.sh [program folder] [--reset]
#
# The program folder defaults to build/src/app. Existing files are kept;
# --reset creates the database and the settings file again (the key file
# stays, since stored passwords depend on it).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

DIR=""
RESET=0
for arg in "$@"; do
  case "$arg" in
    --reset) RESET=1 ;;
    *) DIR=$arg ;;
  esac
done
DIR=${DIR:-build/src/app}
mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)

command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (apt-get install sqlite3)" >&2; exit 1; }

DB="$DIR/demo.sqlite"
if [ "$RESET" = 1 ] || [ ! -f "$DB" ]; then
  rm -f "$DB.new"
  sqlite3 -bail "$DB.new" <"$ROOT/demo/demo-303.sql"
  mv -f "$DB.new" "$DB"
  echo "demo database: $DB"
fi

INI="$DIR/QelClientFM.ini"
if [ "$RESET" = 1 ] || [ ! -f "$INI" ]; then
  cat >"$INI.new" <<'INI'
; Settings of the QelClientFM demo (written by scripts/demo-setup.sh).
[SYS]
ProgName=QEL Client

[DB]
count=1
default=0
db_1=Demo

[Demo]
Name=QEL Demo (SQLite)
uProviderName=SQLite
DriverName=sqlite
uServer=localhost
Database=demo.sqlite
QG=303

[STYLE]
name=QelLight.style
INI
  mv -f "$INI.new" "$INI"
  echo "settings file: $INI"
fi

# The style sheets the settings name, kept up to date with the demo's.
mkdir -p "$DIR/styles"
for qss in "$ROOT"/demo/styles/*.qss; do
  target="$DIR/styles/$(basename "$qss")"
  if ! cmp -s "$qss" "$target"; then
    cp "$qss" "$target.new"
    mv -f "$target.new" "$target"
    echo "style sheet: $target"
  fi
done

# The key table of the stored-secret cipher, made once per installation.
KEYS="$DIR/QelClientFM.keys"
if [ ! -f "$KEYS" ]; then
  bash "$ROOT/scripts/make-key-file.sh" "$KEYS"
  echo "key file: $KEYS"
fi
