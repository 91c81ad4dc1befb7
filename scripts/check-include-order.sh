#!/usr/bin/env bash
# Checks that the includes inside each library with sub-folders run one way.
# The order of the folders is written once, in docs/DEVELOPING.md (the block
# after the line "<!-- include order -->"): one line per tree, its folders
# lowest first, "." for the tree's own top folder.  A file may include the
# headers of its own folder and of the folders before it; an include of a
# header of a later folder is printed with its file and line, and so is a
# folder that holds sources but is missing from the order, or a listed folder
# that does not exist.  Exits 1 when anything was printed.
set -euo pipefail
cd "$(dirname "$0")/.."

orders=$(awk '/<!-- include order -->/ { marked = 1; next }
              marked && /^```/ { if (fenced) exit; fenced = 1; next }
              marked && fenced && NF' docs/DEVELOPING.md)
if [ -z "$orders" ]; then
  echo "docs/DEVELOPING.md has no include order block"
  exit 1
fi

failed=0
while read -r tree folders; do
  tree=${tree%:}
  declare -A rank=()
  i=0
  for folder in $folders; do
    if [ ! -d "$tree/$folder" ]; then
      echo "$tree/$folder is in the include order but does not exist"
      failed=1
    fi
    rank[$folder]=$i
    i=$((i + 1))
  done

  # The folder of each header, relative to the tree.
  declare -A home=()
  while read -r file; do
    dir=$(dirname "${file#"$tree"/}")
    home[$(basename "$file")]=$dir
    if [ -z "${rank[$dir]+set}" ]; then
      echo "$tree/$dir holds sources but is not in the include order"
      failed=1
      rank[$dir]=$i
    fi
  done < <(find "$tree" \( -name '*.h' -o -name '*.cpp' \) | sort)

  while IFS=: read -r file line text; do
    header=${text#*\"}
    header=${header%%\"*}
    header=${header##*/}
    to=${home[$header]-}
    [ -n "$to" ] || continue
    from=$(dirname "${file#"$tree"/}")
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      echo "$file:$line: includes $header of $tree/$to, which comes after $tree/$from"
      failed=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$tree")
  unset rank home
done <<<"$orders"

exit $failed
