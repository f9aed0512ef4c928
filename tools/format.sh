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
    status=0
    for f in "${files[@]}"; do
      if ! clang-format --style=file "$f" | cmp -s "$f" -; then
        echo "$f"
        status=1
      fi
    done
    [ $status -eq 0 ] || echo "these files differ from .clang-format; run tools/format.sh" >&2
    exit $status ;;
  *)
    echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac
