#!/usr/bin/env bash
# Times whole runs of build/corvane against the baseline (the same program
# with the plain kernels), built with gcc and with clang, side by side:
# every round runs each program once, in turn, and the ratios of each round
# are taken; the medians are printed.  Also checks that every "pi.out" is
# byte-identical and reports the peak memory.
#
#   bench/compare_runs.sh [digits] [rounds]      (default 16000 digits, 9 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
digits=${1:-16000}
rounds=${2:-9}

if [[ ! -x /usr/bin/time ]]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time </dev/null
fi

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane corvane_baseline >/dev/null
CXX=clang++ CC=clang cmake -S . -B build-clang -DCORVANE_TESTS=OFF -DCORVANE_BENCHMARKS=ON >/dev/null
cmake --build build-clang -j "$(nproc)" --target corvane_baseline >/dev/null

names=(corvane baseline-gcc baseline-clang)
programs=("$PWD/build/corvane" "$PWD/build/bench/corvane_baseline" "$PWD/build-clang/bench/corvane_baseline")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A seconds peak
for ((round = 1; round <= rounds; round++)); do
  for i in "${!programs[@]}"; do
    dir="$work/${names[$i]}"
    mkdir -p "$dir"
    [[ -f "$dir/corvane.dat" ]] || echo "${names[$i]}" >"$dir/corvane.dat"
    start=$(date +%s%N)
    (cd "$dir" && echo "$digits" | /usr/bin/time -f "%M" -o "$work/peak" "${programs[$i]}" >/dev/null 2>&1) || true
    end=$(date +%s%N)
    seconds[$round,$i]=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    peak[$i]=$(tail -n 1 "$work/peak")
  done
done

for i in 1 2; do
  cmp -s "$work/corvane/pi.out" "$work/${names[$i]}/pi.out" || { echo "pi.out differs from ${names[$i]}"; exit 1; }
done

source bench/median.sh  # the scripts run from the repository root

echo "$digits digits, $rounds rounds, pi.out byte-identical"
for i in "${!programs[@]}"; do
  m=$(for ((r = 1; r <= rounds; r++)); do echo "${seconds[$r,$i]}"; done | median)
  printf '%-15s median %8.3f s   peak %6d KiB\n' "${names[$i]}" "$m" "${peak[$i]}"
done
for i in 1 2; do
  m=$(for ((r = 1; r <= rounds; r++)); do awk -v a="${seconds[$r,0]}" -v b="${seconds[$r,$i]}" 'BEGIN { print a / b }'; done | median)
  printf 'corvane / %-15s median ratio %.3f\n' "${names[$i]}" "$m"
done
