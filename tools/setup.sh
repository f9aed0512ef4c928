#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, then runs the program
# ("run") or every test ("test"). Extra arguments go to the program.
set -euo pipefail
mode=${1:-run}
shift || true
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config ccache juce-modules-source libgtest-dev
  libhidapi-dev libexpat1-dev libresample1-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libpng-dev libjpeg-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
  libxext-dev libxcomposite-dev libasound2-dev libwebkit2gtk-4.0-dev libgtk-3-dev
  libbenchmark-dev xvfb xauth fonts-dejavu-core python3 libxtst6 libxtst-dev libsecret-1-dev clang-format)
# The tests also close the program while the desktop's own chooser (an outside program) is up.
[ "$mode" = test ] && packages+=(zenity)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
build=${RX310_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs"

case "$mode" in
  run)
    exec "./$build/BrevionRemoteRX310" "$@" ;;
  test)
    cd "$build"
    # Each test is a process of its own: without -noreset the display resets
    # whenever the last one leaves, and a test connecting meanwhile is cut off.
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --output-on-failure -j"$jobs" ;;
  *)
    echo "usage: tools/setup.sh run|test" >&2; exit 2 ;;
esac
