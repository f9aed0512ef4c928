#!/usr/bin/env bash
# Runs every libFuzzer harness for a bounded time (seconds, default 60).
# Needs the address build with fuzzers: bash tools/sanitize.sh address
# Each harness runs on one core, so as many run at once as there are cores
# (RX310_JOBS caps them).
set -euo pipefail
seconds=${1:-60}
jobs=${RX310_JOBS:-$(nproc)}
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-address}
if [ ! -d "$build/fuzz" ]; then
  echo "no fuzz harnesses in $build/fuzz (build with RX310_BUILD_FUZZERS=ON and clang)" >&2
  exit 1
fi
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_harness() {
  local harness=$1 name corpus
  name=$(basename "$harness")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  # Committed seeds start the corpus; what the run finds stays in the build.
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -rn "tests/fuzz/corpus/$name/." "$corpus/"; fi
  "$harness" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" > "$build/fuzz-$name.log" 2>&1
}

names=() pids=()
status=0
wait_one() {
  local i=$1
  if wait "${pids[$i]}"; then
    echo "== ${names[$i]} ($seconds s): no finding"
  else
    echo "${names[$i]} failed; see $build/fuzz-${names[$i]}.log" >&2
    tail -40 "$build/fuzz-${names[$i]}.log" >&2
    status=1
  fi
}
for harness in "$build"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  # A free core for the next harness: wait for the oldest still running.
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait_one $(( ${#pids[@]} - jobs ))
  fi
  run_harness "$harness" &
  names+=("$(basename "$harness")")
  pids+=($!)
done
for (( i = ${#pids[@]} - jobs < 0 ? 0 : ${#pids[@]} - jobs; i < ${#pids[@]}; i++ )); do
  wait_one "$i"
done
exit $status
