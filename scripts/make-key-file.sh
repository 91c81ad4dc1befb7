#!/usr/bin/env bash
# Writes a new key table for the enciphered passwords of the settings files
# (the installation file QelClientFM.keys beside QelClientFM.ini), drawn from
# the system's secure random source.  Usage: make-key-file.sh <file>
# The file must not exist yet; it is created readable by its owner only.
# Passwords enciphered under an old key table do not decipher under a new one.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <key file>" >&2
  exit 2
fi
if [ -e "$1" ]; then
  echo "$1 exists already; a new key table would make its passwords unreadable" >&2
  exit 1
fi
umask 077
python3 - "$1" <<'PY'
import base64, secrets, sys
lines = []
for number in range(111, 1000):
    key = "".join(chr(secrets.randbelow(256)) for _ in range(30))
    lines.append("    %d = '%s';\r\n" % (number, base64.b64encode(key.encode("utf-8")).decode("ascii")))
with open(sys.argv[1], "x", newline="") as f:
    f.write("".join(lines))
PY
