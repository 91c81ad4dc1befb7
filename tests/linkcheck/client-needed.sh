#!/usr/bin/env bash
# Checks the libraries the client program names as needed (readelf -d):
# each must be one of client-needed.txt, which names them by base name (the
# file name without ".so" and what follows, and without a dotted version
# after a dash: libldap-2.5.so.0 is libldap, ld-linux-x86-64.so.2 is
# ld-linux-x86-64), so that the check holds on every release whatever the
# libraries' versions.  A library that joins the program unasked (QuaZip,
# which carries minizip's functions, or a second library for a job one
# already does) then shows up here.
#
#   bash tests/linkcheck/client-needed.sh <QelClientFM> <client-needed.txt>
set -euo pipefail
program=$1
allowed=$2
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
names=$(grep -v '^#' "$allowed" | grep -v '^ *$')
[ -n "$needed" ] && [ -n "$names" ] || { echo "no NEEDED entries or no allowed names read"; exit 1; }
faults=0
for lib in $needed; do
  base=$(sed -e 's/\.so.*$//' -e 's/-[0-9][0-9]*[.][0-9.]*$//' <<<"$lib")
  grep -qxF "$base" <<<"$names" && continue
  echo "needed beyond the libraries of $allowed: $lib ($base)"
  faults=1
done
[ "$faults" = 0 ] && echo "needed: $(echo $needed)"
exit "$faults"
