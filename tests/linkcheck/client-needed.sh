#!/usr/bin/env bash
# Checks the libraries the client program names as needed (readelf -d): none
# of the feature libraries it loads at their first use (the QEL_LAZY_LIBRARY
# lines of uQelLazyLibraries.S), and nothing beyond the list of
# client-needed.txt (Qt, the C and C++ runtime, and what Qt loads anyway).  A
# direct call into a feature library whose function has no entry point in
# uQelLazyLibraries.S makes the linker name that library, which would then be
# loaded at every start.
#
#   bash tests/linkcheck/client-needed.sh <QelClientFM> <uQelLazyLibraries.S> <client-needed.txt>
set -euo pipefail
program=$1
entries=$2
allowed=$3
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
lazy=$(sed -n 's/^ *QEL_LAZY_LIBRARY *[A-Za-z0-9_]*, *\([^ ]*\)$/\1/p' "$entries" | sort)
[ -n "$needed" ] && [ -n "$lazy" ] || { echo "no NEEDED entries or no lazy libraries read"; exit 1; }
faults=0
for lib in $(comm -12 <(echo "$needed") <(echo "$lazy")); do
  echo "loaded at the start, though its functions have entry points of their own: $lib"
  path=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
  if [ -n "$path" ]; then
    echo "  called directly: $(comm -12 <(nm -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $2); print $2 }' | sort -u) \
      <(nm -D --defined-only "$path" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u) | tr '\n' ' ')"
  fi
  faults=1
done
for lib in $(comm -23 <(echo "$needed") <(grep -v '^#' "$allowed" | sort)); do
  grep -qx "$lib" <<<"$lazy" && continue
  echo "needed beyond the bare set of $allowed: $lib"
  faults=1
done
[ "$faults" = 0 ] && echo "needed: $(echo $needed)"
exit "$faults"
