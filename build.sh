#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vemora, builds it, and then either starts the
# program (./build.sh run) or runs the whole test suite headless (./build.sh test).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
# What building and running need.
packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
          qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk pkg-config libexiv2-dev)
# What only the tests need: the desktop files' and the package's checkers, the
# MIME and menu caches with the tools that query them, the FUSE volumes, the
# source format.
test_packages=(desktop-file-utils dpkg-dev file lintian man-db shared-mime-info libglib2.0-bin xdg-utils
               libfuse3-dev fuse3 clang-format)
case "$mode" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"

case "$mode" in
  run)
    exec ./build/vemora
    ;;
  test)
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
    ;;
esac
