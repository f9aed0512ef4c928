#!/usr/bin/env bash
# Runs the event-sequence test over many seeds, each seed a test of its own,
# on an X display of its own; a failing seed prints itself and its events.
#   tools/sequences.sh [first-last|count] [build folder]
# e.g. tools/sequences.sh 1-500 build. One seed again: RX310_SEQUENCE_SEED=n.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seeds="${1:-1-200}"
build="${2:-$here/build}"
program="$build/tests/test_app"
[ -x "$program" ] || { echo "sequences.sh: build test_app first ($program)" >&2; exit 2; }
export RX310_SEQUENCE_SEEDS="$seeds"
exec bash "$here/tools/own_display.sh" "$program" --gtest_filter='Seeds/EventSequence.*'
