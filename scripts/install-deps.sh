#!/usr/bin/env bash
# Installs the Debian packages QelClientFM needs to build, test and run.
# A no-op when everything is there; needs root (or sudo) otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql
  libqt6sql6-odbc libqt6sql6-ibase
  libcurl4-openssl-dev libssh-dev libzint-dev libxlsxwriter-dev libminizip-dev
  libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  postgresql mariadb-server xvfb xauth poppler-utils sqlite3 libsqlite3-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
