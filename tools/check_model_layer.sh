#!/usr/bin/env bash
# The model layer sits at the bottom: its files include only other model files
# (and library headers). Prints offending lines and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(grep -rnE '#\s*include\s*"' src/model | grep -vE '#\s*include\s*"model/' || true)
if [ -n "$bad" ]; then
  echo "src/model includes code from above it:"
  echo "$bad"
  exit 1
fi
echo "src/model includes only model headers"
