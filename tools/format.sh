#!/usr/bin/env bash
# Formats the project's own C and C++ sources with .clang-format.
#   format.sh           reformat them in place
#   format.sh --check   change nothing; list what differs and fail if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
if ! command -v clang-format > /dev/null; then
  echo "clang-format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tests/*.c' \
                     'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h')
case "$mode" in
  "")
    clang-format -i --style=file "${files[@]}" ;;
  --check)
    # One clang-format per file is slow on a busy machine: batches run side by side.
    differ=$(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c \
      'for f; do clang-format --style=file "$f" | cmp -s "$f" - || echo "$f"; done' sh)
    if [ -n "$differ" ]; then
      echo "$differ"
      echo "these files differ from .clang-format; run tools/format.sh" >&2
      exit 1
    fi ;;
  *)
    echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac
