#!/usr/bin/env bash
# Configures and builds QelClientFM with its tests into build/ (or $BUILD_DIR).
# BUILD_TARGET builds one target only (for example QelClientFM); several
# targets are separated by blanks.
#
# With QEL_CCACHE=1 every compile goes through Debian's ccache (installed by
# scripts/install-deps.sh), keyed relative to the checkout, so a fresh clone
# in another folder reuses what an earlier build on the same machine
# compiled. Without it (the default, and CI) the common standard and Qt
# headers are precompiled per target instead: the two do not combine (the
# precompiled headers differ per build, so the cache misses every unit that
# uses them), and on a machine with an empty cache the precompiled headers
# build the tree several times faster.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# CI builds treat every warning as an error; a developer build only shows them.
WERROR=()
if [ "${CI:-}" = "true" ] || [ "${QEL_WERROR:-}" = "1" ]; then
  WERROR=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fi
LAUNCHER=()
if [ "${QEL_CCACHE:-0}" = "1" ] && command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}
else
  # An earlier configure of this folder may have named the cache.
  LAUNCHER=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${WERROR[@]}" \
  "${LAUNCHER[@]}" "$@" >/dev/null
if [ -n "${BUILD_TARGET:-}" ]; then
  read -r -a targets <<<"$BUILD_TARGET"
  cmake --build "$BUILD_DIR" --target "${targets[@]}"
else
  cmake --build "$BUILD_DIR"
fi
