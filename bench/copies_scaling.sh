#!/usr/bin/env bash
# The throughput of copies, side by side in one run: for N = 1, 2, 4, ... and
# all processors, one process with --copies N against N separate single-copy
# processes started together, each round in turn.  Prints, as medians over
# the rounds, the rate value of --copies N over the single-run value, and
# the throughput of the N copies in one process over that of the N
# processes (N × work / the slowest process's duration).  Both come from the
# durations that the runs record in pi.tst.
#
#   bench/copies_scaling.sh [digits] [rounds]     (default 16000 digits, 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
digits=${1:-16000}
rounds=${2:-5}

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane >/dev/null
program=$PWD/build/corvane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

all=$(nproc)
counts=()
for ((n = 1; n < all; n *= 2)); do counts+=("$n"); done
counts+=("$all")

duration() { awk 'NR == 4 { print $3 }' "$1/pi.tst"; }

declare -A in_one separate
for ((round = 1; round <= rounds; round++)); do
  for n in "${counts[@]}"; do
    dir="$work/one-$n"
    mkdir -p "$dir"
    echo bench >"$dir/corvane.dat"
    (cd "$dir" && echo "$digits" | "$program" --copies "$n" >/dev/null 2>&1)
    in_one[$round,$n]=$(duration "$dir")
    pids=()
    for ((k = 1; k <= n; k++)); do
      dir="$work/separate-$n-$k"
      mkdir -p "$dir"
      echo bench >"$dir/corvane.dat"
      (cd "$dir" && echo "$digits" | "$program" >/dev/null 2>&1) &
      pids+=($!)
    done
    wait "${pids[@]}"
    slowest=0
    for ((k = 1; k <= n; k++)); do
      slowest=$(awk -v a="$slowest" -v b="$(duration "$work/separate-$n-$k")" 'BEGIN { print (b > a ? b : a) }')
    done
    separate[$round,$n]=$slowest
  done
done

source bench/median.sh  # the scripts run from the repository root

single=$(for ((round = 1; round <= rounds; round++)); do echo "${in_one[$round,1]}"; done | median)
echo "$digits digits, $rounds rounds, $all processors; one copy alone: $single s"
printf '%-8s %-12s %-22s %-28s\n' copies seconds "rate / single value" "in one process / separate"
for n in "${counts[@]}"; do
  seconds=$(for ((round = 1; round <= rounds; round++)); do echo "${in_one[$round,$n]}"; done | median)
  scaling=$(for ((round = 1; round <= rounds; round++)); do
    awk -v n="$n" -v s="$single" -v d="${in_one[$round,$n]}" 'BEGIN { printf "%.3f\n", n * s / d }'
  done | median)
  ratio=$(for ((round = 1; round <= rounds; round++)); do
    awk -v one="${in_one[$round,$n]}" -v sep="${separate[$round,$n]}" 'BEGIN { printf "%.3f\n", sep / one }'
  done | median)
  printf '%-8s %-12s %-22s %-28s\n' "$n" "$seconds" "$scaling" "$ratio"
done
