#!/usr/bin/env bash
# Starts the program in a private home and ends it the three ways a user can:
# the window's close button, File > Exit, and a quit request (Ctrl+C). Each
# must end the process with code 0 and no leak report. Then checks the log's
# first lines and the private configuration.
set -u
app=$1
runner=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Its own HOME and runtime folder too: the single-instance lock is per user
# and lives there, so other copies on this machine do not interfere.
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

for road in close exit quit; do
  "$runner" --$road "Brevion Remote RX310" 30 "$app" >"$home/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || { echo "$road: exit code $rc"; cat "$home/out.txt"; exit 1; }
  if grep -qi "leak" "$home/out.txt"; then cat "$home/out.txt"; exit 1; fi
  echo "$road: ended cleanly"
done

log=$XDG_CONFIG_HOME/BrevionRemoteRX310.log
cfg="$XDG_DATA_HOME/Kestrunex/Brevion Remote RX310/RemoteRX310.cfg"
grep -q "^Brevion Remote RX310 v " "$log" || { echo "no version line"; cat "$log"; exit 1; }
grep -q "^Operating System name : " "$log" || { echo "no system line"; exit 1; }
[ "$(stat -c %a "$cfg")" = 600 ] || { echo "configuration is not private"; exit 1; }
[ "$(stat -c %a "$log")" = 600 ] || { echo "log is not private"; exit 1; }
echo "3 passed, 0 failed"
