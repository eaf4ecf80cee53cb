#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over
# its corpus in fuzz/corpus/<name>. Usage: scripts/fuzz.sh [seconds-per-target] [name...]
# Inputs that crash or hang are left in build-fuzz/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
# clang and its libFuzzer runtime, installed where missing as build.sh does for the rest.
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVEMORA_FUZZ=ON -DVEMORA_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do
    name=$(basename "$dir")
    grep -q "vemora_add_fuzzer(fuzz_$name)" fuzz/CMakeLists.txt && targets+=("$name")
  done
fi
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]/#/fuzz_}"
rm -f build-fuzz/crash-* build-fuzz/timeout-* build-fuzz/oom-* build-fuzz/leak-*
failed=0
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  cp fuzz/corpus/"$t"/* "$work"/
  echo "fuzz_$t: ${seconds}s over $(ls "$work" | wc -l) corpus files"
  (cd build-fuzz && ./fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$work" 2>&1 |
    grep -E '^Done|ERROR|SUMMARY|Test unit written' || true)
  if ls build-fuzz/crash-* build-fuzz/timeout-* build-fuzz/oom-* build-fuzz/leak-* >/dev/null 2>&1; then
    echo "fuzz_$t: FAILED, the input is kept in build-fuzz/"
    failed=1
  fi
  rm -rf "$work"
done
exit $failed
