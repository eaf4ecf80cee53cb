#!/usr/bin/env bash
# Builds the program and draws, without a display, docs/screenshot.png of the
# started window with a few typed names and docs/numbering.png of the serial
# numbering dialog and its preview.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vemora_screenshot
mkdir -p docs
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ./build/scripts/vemora_screenshot docs/screenshot.png
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ./build/scripts/vemora_screenshot docs/numbering.png --numbering
echo "docs/screenshot.png and docs/numbering.png written"
