#!/usr/bin/env bash
# Configures and builds QelClientFM with its tests into build/ (or $BUILD_DIR).
# BUILD_TARGET builds one target only (for example QelClientFM).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# CI builds treat every warning as an error; a developer build only shows them.
WERROR=()
if [ "${CI:-}" = "true" ] || [ "${QEL_WERROR:-}" = "1" ]; then
  WERROR=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${WERROR[@]}" "$@" >/dev/null
if [ -n "${BUILD_TARGET:-}" ]; then
  cmake --build "$BUILD_DIR" --target "$BUILD_TARGET"
else
  cmake --build "$BUILD_DIR"
fi
