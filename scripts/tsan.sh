#!/usr/bin/env bash
# Builds the data and form tests and the loader stops' own program with clang
# under ThreadSanitizer into build-tsan/ and runs the background-loader
# tests there: the data layer's loaders, the form builder's loader threads
# (the interpreter's end during a segment and a data load among them) and
# every loader kind stopped by "#page_fill", "#frm" and the interpreter's end
# on the three databases (test_loader_stops); any report fails the run.
# Then checks that a planted race (a counter written by a worker slot and by
# the user-interface thread without a lock) is reported, so the suppressions
# cannot hide our own races.  The test servers must be running.
set -euo pipefail
cd "$(dirname "$0")/.."
# The test programs leave the threads of Qt's global pool unwatched (Qt's
# own hand-overs there are invisible to ThreadSanitizer, see
# tests/support/uQtPoolThreads.h); that holds only while none of our code
# runs on a Qt thread pool.
if grep -rlE 'QThreadPool|QRunnable|QtConcurrent' src; then
  echo "our code starts work on a Qt thread pool, which the sanitized tests leave unwatched"
  exit 1
fi
JOBS=${QEL_JOBS:-$(nproc)}
FLAGS="-O1 -fsanitize=thread -fno-omit-frame-pointer"
# Line tables name every frame of a report, at a fraction of full debug
# information's build time.
DEBUG_INFO=-gline-tables-only

CMAKE_BUILD_PARALLEL_LEVEL=$JOBS BUILD_DIR=build-tsan BUILD_TYPE=Debug BUILD_TARGET="test_data test_forms test_loader_stops" \
  bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQEL_BUILD_BENCH=OFF \
  -DQEL_TEST_DATA_ALONE=ON -DQEL_UNITY_BUILD=ON "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" \
  "-DCMAKE_C_FLAGS_DEBUG=$DEBUG_INFO" "-DCMAKE_CXX_FLAGS_DEBUG=$DEBUG_INFO" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"

# The web loaders' peer is started here and named to the tests: a process
# started from a sanitized test trips ThreadSanitizer's fork handling.
PEER_DIR=$(mktemp -d)
trap 'kill "${PEER_PID:-}" 2>/dev/null || true; rm -rf "$PEER_DIR"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$PEER_DIR/key.pem" -out "$PEER_DIR/cert.pem" \
  -days 1 -subj /CN=127.0.0.1 2>/dev/null
coproc PEER { exec /usr/bin/python3 tests/support/http_peer.py --cert "$PEER_DIR/cert.pem" --key "$PEER_DIR/key.pem"; }
read -r _ plain second tls <&"${PEER[0]}"
export QEL_TEST_HTTP_PEER="http://127.0.0.1:$plain http://127.0.0.1:$second https://127.0.0.1:$tls"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/scripts/tsan.supp"
LOADERS='LoaderStore*:WebLoaders.*:WebSegmentLoaders.*:LoaderFilterStatement*:Db/Loaders.*:Db/SegmentLoaders.*:Db/PoolFailures.*:Db/KilledSlot.*'
QT_QPA_PLATFORM=offscreen build-tsan/tests/test_data --gtest_filter="$LOADERS"
QT_QPA_PLATFORM=offscreen build-tsan/tests/test_forms --gtest_filter='Db/LoaderThreads.*'
QT_QPA_PLATFORM=offscreen build-tsan/tests/test_loader_stops

if QEL_PLANT_RACE=1 QT_QPA_PLATFORM=offscreen build-tsan/tests/test_data \
  --gtest_filter='LoaderRace.*' >build-tsan/planted-race.log 2>&1; then
  echo "ThreadSanitizer did not report the planted race"
  exit 1
fi
grep -q "WARNING: ThreadSanitizer: data race" build-tsan/planted-race.log || {
  tail -30 build-tsan/planted-race.log
  exit 1
}
echo "planted race reported"
