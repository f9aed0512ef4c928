#!/usr/bin/env bash
# Runs a command on an X display of its own. Test programs that share one
# display take each other's keyboard focus, which closes popups and leaves
# keys unheard.
#   own_display.sh command [args...]
set -euo pipefail
# -displayfd picks a free display and writes its number once it listens.
exec {ready}< <(exec Xvfb -displayfd 1 -screen 0 1920x1200x24 -noreset -nolisten tcp 2>/dev/null </dev/null)
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
if ! read -r -t 60 -u "$ready" number; then
  echo "own_display.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
