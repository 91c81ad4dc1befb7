#!/usr/bin/env bash
# Installs what is missing, builds everything, starts the PostgreSQL and
# MariaDB test servers on loopback, runs every test and stops the servers again.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh
bash scripts/build.sh

eval "$(bash scripts/test-servers.sh start)"
trap 'bash "$ROOT/scripts/test-servers.sh" stop' EXIT

# Short fuzz runs of the parsers, built with clang into a folder of their own.
if [ "${QEL_SKIP_FUZZ:-}" != "1" ]; then
  BUILD_DIR=build-fuzz bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQEL_BUILD_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    echo "fuzzing $(basename "$f") for ${QEL_FUZZ_SECONDS:-20} s"
    QT_QPA_PLATFORM=offscreen "$f" -max_total_time="${QEL_FUZZ_SECONDS:-20}" -max_len=4096 \
      -timeout=10 -rss_limit_mb=2048 >build-fuzz/"$(basename "$f")".log 2>&1 ||
      { tail -50 build-fuzz/"$(basename "$f")".log; exit 1; }
  done
fi

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
