#!/usr/bin/env bash
# Installs what is missing, builds, starts the PostgreSQL and MariaDB test
# servers on loopback, runs every test and stops the servers again.
#
# The work comes in stages, each timed ("stage NAME: N s" at its end):
#   format every tracked C++ file checked against .clang-format
#          (scripts/check-format.sh)
#   fuzz   the parsers' fuzz targets, built with clang into build-fuzz/: the
#          inputs that once failed are replayed, then a short run of each
#   plain  the user's build: the whole tree (benchmarks included) built with
#          the default compiler as scripts/build.sh builds it (RelWithDebInfo,
#          no unity build) into build/, and the whole suite run there
#   asan   the tree built with clang under AddressSanitizer (leaks included)
#          and UndefinedBehaviorSanitizer into build-asan/, and the whole
#          suite run there; any report fails (scripts/sanitize.sh)
#   tsan   the background loaders' tests under ThreadSanitizer in
#          build-tsan/, and the planted race (scripts/tsan.sh)
# A developer run does format, fuzz and plain; QEL_SANITIZE=1 adds asan and
# tsan.  CI (CI=true) runs every stage, each build with warnings as errors.
# QEL_STAGES="asan" (any of the names, in any order) runs those alone.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

if [ -n "${QEL_STAGES:-}" ]; then
  STAGES=$QEL_STAGES
elif [ "${CI:-}" = "true" ] || [ "${QEL_SANITIZE:-}" = "1" ]; then
  STAGES="format fuzz plain asan tsan"
else
  STAGES="format fuzz plain"
fi
# QEL_SKIP_FUZZ=1 leaves the fuzz stage out of whichever stages were chosen.
if [ "${QEL_SKIP_FUZZ:-}" = "1" ]; then
  STAGES=$(echo " $STAGES " | sed 's/ fuzz / /')
fi
for s in $STAGES; do
  case $s in
    format | fuzz | plain | asan | tsan) ;;
    *) echo "unknown stage: $s (format, fuzz, plain, asan, tsan)" >&2; exit 2 ;;
  esac
done
wants() { [[ " $STAGES " == *" $1 "* ]]; }

START=$SECONDS
bash scripts/install-deps.sh
echo "stage install: $((SECONDS - START)) s"

eval "$(bash scripts/test-servers.sh start)"
trap 'bash "$ROOT/scripts/test-servers.sh" stop' EXIT

run_stage() { # name command...
  local stage=$1 t0=$SECONDS
  shift
  echo "=== stage $stage"
  "$@"
  echo "stage $stage: $((SECONDS - t0)) s"
}

# One fuzz target: the inputs that once failed are replayed first (each must
# pass now), then a short run from a scratch copy of its corpus (the stored
# one stays as committed).  Its output goes to build-fuzz/<name>.log.  The
# replay allows a minute per input: the deepest JSON texts kept take about
# 3 s here alone, and the targets run side by side on as few as 2 cores.
fuzz_target() { # executable
  local f=$1 name corpus work dict max_len seed
  name=$(basename "$f")
  corpus=fuzz/corpus/$name
  if [ -d fuzz/regressions/$name ] && [ -n "$(ls -A fuzz/regressions/$name)" ]; then
    echo "replaying the regression inputs of $name"
    QT_QPA_PLATFORM=offscreen "$f" -timeout=60 -rss_limit_mb=2048 fuzz/regressions/$name/* \
      >build-fuzz/$name.replay.log 2>&1 || { tail -50 build-fuzz/$name.replay.log; return 1; }
  fi
  work=build-fuzz/corpus/$name
  rm -rf "$work" && mkdir -p "$work"
  [ -d "$corpus" ] && cp "$corpus"/* "$work"/ 2>/dev/null || true
  dict=()
  [ -f fuzz/$name.dict ] && dict=(-dict=fuzz/$name.dict)
  # The longest input: fuzz/<name>.options ("max_len = N" under
  # [libfuzzer]) where the format needs more than 4096 bytes.
  max_len=4096
  if [ -f fuzz/$name.options ]; then
    max_len=$(sed -n 's/^max_len *= *\([0-9][0-9]*\) *$/\1/p' fuzz/$name.options)
  fi
  # A seed longer than that would be cut and never reach the parser whole.
  for seed in "$corpus"/*; do
    [ -f "$seed" ] || continue
    if [ "$(stat -c %s "$seed")" -gt "$max_len" ]; then
      echo "$seed is longer than max_len $max_len of $name" >&2
      return 1
    fi
  done
  echo "fuzzing $name for ${QEL_FUZZ_SECONDS:-20} s (max_len $max_len)"
  QT_QPA_PLATFORM=offscreen "$f" "${dict[@]}" -max_total_time="${QEL_FUZZ_SECONDS:-20}" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/$name- "$work" \
    >build-fuzz/$name.log 2>&1 || { tail -50 build-fuzz/$name.log; return 1; }
}

# Short fuzz runs of the parsers, built with clang into a folder of their own.
# Each run is one process on one core, so the targets run side by side, as
# many at a time as there are cores.
fuzz_stage() {
  local f failed=0 running=0
  BUILD_DIR=build-fuzz bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQEL_BUILD_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF -DQEL_UNITY_BUILD=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    if ((running >= $(nproc))); then
      wait -n || failed=1
      running=$((running - 1))
    fi
    fuzz_target "$f" &
    running=$((running + 1))
  done
  while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
  done
  return $failed
}

# Most test cases wait for a database server, a peer or a timer, so twice as
# many run at once as there are cores (as in scripts/sanitize.sh).
plain_stage() {
  bash scripts/build.sh
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$((2 * $(nproc)))" --timeout 600)
}

wants format && run_stage format bash scripts/check-format.sh
wants fuzz && run_stage fuzz fuzz_stage
wants plain && run_stage plain plain_stage
wants asan && run_stage asan bash scripts/sanitize.sh
wants tsan && run_stage tsan bash scripts/tsan.sh
echo "all stages: $((SECONDS - START)) s"
