#!/usr/bin/env bash
# Builds the tests with clang and a sanitizer ("address" = ASan + UBSan, or
# "thread") in their own build folder and runs them under Xvfb.
#   sanitize.sh address                 all tests through ctest
#   sanitize.sh thread test_devicelink  only those test programs, several at once
#   sanitize.sh address -- -R Send      extra ctest arguments after "--"
# RX310_JOBS caps the parallel jobs.
set -euo pipefail
kind=${1:-address}
shift || true
jobs=${RX310_JOBS:-$(nproc)}
cd "$(dirname "$0")/.."
need=(clang libclang-rt-14-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
build=build-$kind
fuzz=OFF
[ "$kind" = address ] && fuzz=ON
# Only what the tests (and in the address build the fuzz harnesses) need.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRX310_SANITIZE="$kind" -DRX310_BUILD_FUZZERS=$fuzz \
  -DRX310_BUILD_BENCH=OFF -DRX310_BUILD_SCREENS=OFF
# Leaks fail the pass; none is suppressed (JUCE's singletons are freed at shutdown).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" -j"$jobs" --target "${targets[@]}"
  # A program runs its tests one after another, so several programs run at
  # once to keep the cores busy, each on a display of its own (other programs
  # would take its keyboard) and with its own log.
  printf '%s\n' "${targets[@]}" > "$build/programs.txt"
  export build kind
  xargs -a "$build/programs.txt" -P "$jobs" -I{} bash -c '
    log="$build/{}.log"
    if bash tools/own_display.sh "$build/tests/{}" > "$log" 2>&1; then
      echo "== {} ($kind): $(grep -a "PASSED" "$log" | tail -1)"
    else
      echo "== {} ($kind) FAILED; see $log" >&2
      # What each failed test said, then the end of the log.
      grep -a -B3 -A15 -E "^[^ ].*: Failure$|WARNING: ThreadSanitizer|^\[  FAILED  \]" "$log" | head -300 >&2
      tail -40 "$log" >&2
      exit 1
    fi'
else
  cmake --build "$build" -j"$jobs"
  cd "$build"
  # -noreset: see tools/setup.sh.
  xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --output-on-failure -j"$jobs" "$@"
fi
