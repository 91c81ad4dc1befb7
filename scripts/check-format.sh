#!/usr/bin/env bash
# Checks that every tracked C++ file (.cpp, .h) is as .clang-format lays it
# out: clang-format (Debian's) is run on each with --dry-run -Werror, and the
# files that differ are listed with clang-format's first complaint.  Exits 1
# when any file differs; mend it with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not found (apt-get install clang-format)"; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
((${#files[@]})) || { echo "no tracked C++ files found"; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# One clang-format per file, as many at a time as there are cores; each
# failing file prints its name and clang-format's first lines.
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  'out=$(clang-format --dry-run -Werror "$1" 2>&1) || printf "%s\n%s\n" "differs from .clang-format: $1" "$(printf "%s\n" "$out" | head -3)"' sh \
  >"$report"
if [ -s "$report" ]; then
  cat "$report"
  echo "$(grep -c '^differs from .clang-format: ' "$report") of ${#files[@]} files differ from .clang-format (clang-format -i FILE)"
  exit 1
fi
echo "all ${#files[@]} C++ files as .clang-format lays them out"
