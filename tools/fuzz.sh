#!/usr/bin/env bash
# Runs every libFuzzer harness for a bounded time (seconds, default 60).
# Needs the address build with fuzzers: bash tools/sanitize.sh address
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-address}
if [ ! -d "$build/fuzz" ]; then
  echo "no fuzz harnesses in $build/fuzz (build with RX310_BUILD_FUZZERS=ON and clang)" >&2
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for harness in "$build"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  # Committed seeds start the corpus; what the run finds stays in the build.
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -rn "tests/fuzz/corpus/$name/." "$corpus/"; fi
  echo "== $name ($seconds s)"
  if ! "$harness" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
       -print_final_stats=1 "$corpus" > "$build/fuzz-$name.log" 2>&1; then
    echo "$name failed; see $build/fuzz-$name.log" >&2
    tail -40 "$build/fuzz-$name.log" >&2
    status=1
  fi
done
exit $status
