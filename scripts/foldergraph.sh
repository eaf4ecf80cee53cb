#!/usr/bin/env bash
# The include graph between the folders of src/, by grep.
#
#   scripts/foldergraph.sh [SRC]             one line "from -> to: count" per pair
#                                            of folders, the count being the
#                                            #include lines in from's files that
#                                            name a header of to/
#   scripts/foldergraph.sh --check LIST [SRC]
#                                            fails when a folder circle exists or
#                                            when a core source named in LIST (one
#                                            path a line), or its own header,
#                                            includes a header from window/ or ui/,
#                                            or when io/ or list/ include a header
#                                            of a folder above them
set -euo pipefail

check=
if [ "${1:-}" = --check ]; then
  check=$2
  shift 2
fi
src=${1:-"$(dirname "$0")/../src"}
src=${src%/}

edges() {
  grep -rHoE '^#include "[a-z]+/' "$src" --include='*.cpp' --include='*.h' |
    sed -nE 's|^'"$src"'/([a-z]+)/[^:]*:#include "([a-z]+)/$|\1 \2|p' |
    awk '$1 != $2' | sort | uniq -c | awk '{ print $2, $3, $1 }'
}

if [ -z "$check" ]; then
  edges | awk '{ print $1 " -> " $2 ": " $3 }'
  echo "$(edges | wc -l) pairs, $(edges | awk '{ n += $3 } END { print n + 0 }') includes"
  exit 0
fi

status=0
# tsort names a circle's folders on stderr and exits non-zero.
if ! edges | awk '{ print $1, $2 }' | tsort >/dev/null 2>"${TMPDIR:-/tmp}/foldergraph.$$"; then
  echo "folder circle:" >&2
  sed 's/^tsort: /  /' "${TMPDIR:-/tmp}/foldergraph.$$" >&2
  status=1
fi
rm -f "${TMPDIR:-/tmp}/foldergraph.$$"

# The ground floor: io/ includes only io/, list/ only list/ and io/.
while read -r from to _; do
  case "$from:$to" in
    io:* | list:[!i]* | list:i[!o]*)
      echo "folder $from includes $to/, a folder above it" >&2
      status=1
      ;;
  esac
done < <(edges)

while IFS= read -r source; do
  [ -n "$source" ] || continue
  for file in "$source" "${source%.cpp}.h"; do
    [ -f "$file" ] || continue
    if grep -nE '^#include "(window|ui)/' "$file" >/dev/null; then
      grep -nE '^#include "(window|ui)/' "$file" | sed "s|^|core file $file:|" >&2
      status=1
    fi
  done
done <"$check"
exit $status
