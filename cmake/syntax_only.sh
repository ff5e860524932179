#!/bin/sh
# Compiler launcher of the compile-alone check (cmake/compile_alone.cmake): compiles a source
# for its errors only and marks its object as made, so that the check runs again only when
# the source or a header it reads changes (the dependency file is still written).
set -eu
obj=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && obj=$arg
  prev=$arg
done
"$@" -fsyntax-only
if [ -n "$obj" ]; then
  : > "$obj"
fi
