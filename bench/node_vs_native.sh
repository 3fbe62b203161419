#!/usr/bin/env bash
# The WebAssembly program under Node.js against the native program, side by
# side: every round runs the native build, the WebAssembly build with its
# SIMD kernels and the one with the portable kernels once each, in turn, at
# the same count.  The time taken is the program's own "Duration is" (the
# measured computation, without Node's start and the module's compilation);
# the medians of each round's ratios to the native time are printed, and
# every pi.out must be byte-identical.
#
#   bench/node_vs_native.sh [digits] [rounds]      (default 16000 digits, 9 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
digits=${1:-16000}
rounds=${2:-9}
export NODE_PATH=/usr/share/nodejs

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane >/dev/null
for kernels in simd portable; do
  portable=$([[ $kernels == portable ]] && echo ON || echo OFF)
  cmake -S . -B "build-wasm-$kernels" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
    -DCORVANE_PORTABLE_KERNELS="$portable" -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=OFF >/dev/null
  cmake --build "build-wasm-$kernels" -j "$(nproc)" --target corvane >/dev/null
done

names=(native node-simd node-portable)
commands=("$PWD/build/corvane" "node $PWD/build-wasm-simd/corvane.js" "node $PWD/build-wasm-portable/corvane.js")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A seconds
for ((round = 1; round <= rounds; round++)); do
  for i in "${!commands[@]}"; do
    dir="$work/${names[$i]}"
    mkdir -p "$dir"
    [[ -f "$dir/corvane.dat" ]] || echo "${names[$i]}" >"$dir/corvane.dat"
    # shellcheck disable=SC2086 # the command is a program and its arguments
    line=$(cd "$dir" && echo "$digits" | timeout 600 ${commands[$i]} 2>/dev/null | grep '^Duration is ' || true)
    seconds[$round,$i]=$(awk '{ print $3 }' <<<"$line")
  done
done

for i in 1 2; do
  cmp -s "$work/native/pi.out" "$work/${names[$i]}/pi.out" || { echo "pi.out of ${names[$i]} differs from native"; exit 1; }
done

source bench/median.sh  # the scripts run from the repository root
echo "$digits digits, $rounds rounds, pi.out byte-identical; Node.js $(node --version), $(build/corvane --environment)"
for i in "${!commands[@]}"; do
  m=$(for ((r = 1; r <= rounds; r++)); do echo "${seconds[$r,$i]}"; done | median)
  printf '%-14s median %8.3f s\n' "${names[$i]}" "$m"
done
for i in 1 2; do
  m=$(for ((r = 1; r <= rounds; r++)); do awk -v a="${seconds[$r,$i]}" -v b="${seconds[$r,0]}" 'BEGIN { print a / b }'; done | median)
  printf '%-14s / native   median ratio %.3f\n' "${names[$i]}" "$m"
done
