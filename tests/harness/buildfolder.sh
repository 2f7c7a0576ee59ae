#!/usr/bin/env bash
# A checkout copied with its build folder: the build folder is made anew, where CMake would
# refuse it; the checkout's own is kept, and one of another project is refused and kept.
set -euo pipefail
source "$(dirname "$0")/../../scripts/buildfolder.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
project() {
  mkdir -p "$1"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(%s NONE)\n' "$2" >"$1/CMakeLists.txt"
  cmake -S "$1" -B "$1/build" >/dev/null
}

project "$work/first" Nelbo02
nelbo_own_build_folder "$work/first" "$work/first/build" >/dev/null
[ -f "$work/first/build/CMakeCache.txt" ] || fail "the checkout's own build folder was removed"

copy="$work/copy dév ünï"
cp -a "$work/first" "$copy"
nelbo_own_build_folder "$copy" "$copy/build" >/dev/null
cmake -S "$copy" -B "$copy/build" >/dev/null || fail "the copy's build folder cannot be configured"

project "$work/other" Other
if nelbo_own_build_folder "$copy" "$work/other/build" 2>/dev/null; then
  fail "another project's build folder was taken"
fi
[ -f "$work/other/build/CMakeCache.txt" ] || fail "another project's build folder was removed"
echo "ok"
