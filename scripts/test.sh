#!/usr/bin/env bash
# Installs what is missing, builds everything, starts the PostgreSQL and
# MariaDB test servers on loopback, runs every test and stops the servers again.
# In CI (CI=true), or with QEL_SANITIZE=1, the whole suite runs a second time
# in build-asan/, built with clang under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; any report fails the run.  Then the background
# loaders' tests run under ThreadSanitizer in build-tsan/ (scripts/tsan.sh).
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
    name=$(basename "$f")
    corpus=fuzz/corpus/$name
    # Inputs that once failed are replayed first; each must pass now.
    if [ -d fuzz/regressions/$name ] && [ -n "$(ls -A fuzz/regressions/$name)" ]; then
      echo "replaying the regression inputs of $name"
      QT_QPA_PLATFORM=offscreen "$f" -timeout=10 -rss_limit_mb=2048 fuzz/regressions/$name/* \
        >build-fuzz/$name.replay.log 2>&1 || { tail -50 build-fuzz/$name.replay.log; exit 1; }
    fi
    # New inputs go to a scratch copy of the corpus; the stored one stays as committed.
    work=build-fuzz/corpus/$name
    rm -rf "$work" && mkdir -p "$work"
    [ -d "$corpus" ] && cp "$corpus"/* "$work"/ 2>/dev/null || true
    dict=()
    [ -f fuzz/$name.dict ] && dict=(-dict=fuzz/$name.dict)
    echo "fuzzing $name for ${QEL_FUZZ_SECONDS:-20} s"
    QT_QPA_PLATFORM=offscreen "$f" "${dict[@]}" -max_total_time="${QEL_FUZZ_SECONDS:-20}" -max_len=4096 \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/$name- "$work" \
      >build-fuzz/$name.log 2>&1 || { tail -50 build-fuzz/$name.log; exit 1; }
  done
fi

(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600)

if [ "${CI:-}" = "true" ] || [ "${QEL_SANITIZE:-}" = "1" ]; then
  bash scripts/sanitize.sh
  bash scripts/tsan.sh
fi
