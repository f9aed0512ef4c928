#!/usr/bin/env bash
# Regenerates the committed typeface blocks in src/resources/typefaces from
# Debian's free fonts (fonts-texgyre, fonts-dotgothic16). The build itself
# needs only the committed blocks.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RX310_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target rx310resgen
tool="$build/tools/rx310resgen"
out=src/resources/typefaces
gyre=/usr/share/texmf/fonts/opentype/public/tex-gyre
"$tool" typeface "$gyre/texgyreadventor-regular.otf"    "Brevion Sans" 0 0 "$out/futura_std_medium_0"
"$tool" typeface "$gyre/texgyreadventor-bold.otf"       "Brevion Sans" 1 0 "$out/futura_std_medium_1"
"$tool" typeface "$gyre/texgyreadventor-italic.otf"     "Brevion Sans" 0 1 "$out/futura_std_medium_2"
"$tool" typeface "$gyre/texgyreadventor-bolditalic.otf" "Brevion Sans" 1 1 "$out/futura_std_medium_3"
"$tool" typeface /usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf "Brevion Display" 0 0 "$out/ericssontf"
