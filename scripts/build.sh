#!/usr/bin/env bash
# Configures and builds QelClientFM with its tests into build/ (or $BUILD_DIR).
# BUILD_TARGET builds one target only (for example QelClientFM).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
if [ -n "${BUILD_TARGET:-}" ]; then
  cmake --build "$BUILD_DIR" --target "$BUILD_TARGET"
else
  cmake --build "$BUILD_DIR"
fi
