# Sourced by setup.sh and by its test (tests/harness).
# nelbo_own_build_folder ROOT BUILD: CMake refuses a build folder that it made for another
# folder or another checkout, as one copied or moved with its checkout is. Such a folder of this
# project is made anew; one of another project is left as it is, and refused.
nelbo_own_build_folder() {
  local root=$1 build=$2
  local cache="$build/CMakeCache.txt"
  [ -f "$cache" ] || return 0
  local source made_in
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  made_in=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
  if [ "$source" -ef "$root" ] && [ "$made_in" -ef "$build" ]; then
    return 0
  fi
  if ! grep -qx 'CMAKE_PROJECT_NAME:STATIC=Nelbo02' "$cache"; then
    echo "The build folder $build belongs to another project: choose another one with NELBO_BUILD." >&2
    return 1
  fi
  echo "The build folder $build was made for $source: making it anew."
  rm -rf "$build"
}
