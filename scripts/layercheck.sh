#!/usr/bin/env bash
# Holds the layer order of src/: each folder may include only from itself and the folders
# before it in NELBO_SRC_FOLDERS of the top-level CMakeLists.txt. Names every include that
# reaches a later folder and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=$(sed -n '/^set(NELBO_SRC_FOLDERS/,/)/p' CMakeLists.txt |
  sed -e 's/set(NELBO_SRC_FOLDERS//' -e 's/)//' | tr -s ' \t' '\n' | sed '/^$/d' | tr '\n' ' ')
if [ -z "$folders" ]; then
  echo "layer check: no NELBO_SRC_FOLDERS in CMakeLists.txt" >&2
  exit 1
fi

# Every quoted include of the listed folders' own files, as "file:line:path".
includes=$(for folder in $folders; do
  [ -d "src/$folder" ] || continue
  grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$folder"/*.h "src/$folder"/*.cpp 2>/dev/null || true
done)

printf '%s\n' "$includes" | awk -v folders="$folders" '
  BEGIN { n = split(folders, list, " "); for (i = 1; i <= n; ++i) rank[list[i]] = i }
  # The listed folder a path lies in: the longest one it starts with.
  function folder_of(path,   i, best) {
    best = ""
    for (i = 1; i <= n; ++i)
      if (index(path, list[i] "/") == 1 && length(list[i]) > length(best)) best = list[i]
    return best
  }
  NF == 0 { next }
  {
    split($0, parts, ":")
    file = parts[1]; line = parts[2]
    include = $0; sub(/^[^"]*"/, "", include); sub(/".*$/, "", include)
    from = file; sub(/^src\//, "", from); sub(/\/[^\/]*$/, "", from)
    to = folder_of(include)
    if (to != "" && rank[to] > rank[from]) {
      printf "%s:%s includes \"%s\" from %s, which comes after %s\n", file, line, include, to, from
      broken = 1
    }
  }
  END {
    if (broken) { print "layer check: includes break the folder order of CMakeLists.txt" > "/dev/stderr"; exit 1 }
    printf "layer check: %d folders, no include from a later folder\n", n
  }'
