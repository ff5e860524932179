#!/bin/sh
# Compiler launcher of the compile-alone check (cmake/compile_alone.cmake):
#   syntax_only.sh <the target's batch folder> <compile command...>
# Compiles a source for its errors only and marks its object as made, so that the check
# runs again only when the source or a header it reads changes (the dependency file is
# still written). A source first in its batch compiles on its own in the build already:
# it is passed over, and its dependency file names the batches, so that the check runs
# again when they change.
set -eu
batches=$1
shift
obj=""
dep=""
src=""
prev=""
for arg in "$@"; do
  case "$prev" in
    -o) obj=$arg ;;
    -MF) dep=$arg ;;
    -c) src=$arg ;;
  esac
  prev=$arg
done
# the batches, and whether the source stands first in one
files=""
first=no
for batch in "$batches"/unity_*_cxx.cxx "$batches"/unity_*_c.c; do
  [ -f "$batch" ] || continue
  files="$files $batch"
  if [ "$(sed -n 's/^#include "\(.*\)"$/\1/p' "$batch" | head -n 1)" = "$src" ]; then
    first=yes
  fi
done
if [ "$first" = yes ] && [ -n "$obj" ]; then
  [ -z "$dep" ] || printf '%s: %s\n' "$obj" "$src$files" > "$dep"
  : > "$obj"
  exit 0
fi
"$@" -fsyntax-only
if [ -n "$obj" ]; then
  : > "$obj"
fi
