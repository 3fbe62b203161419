#!/usr/bin/env bash
# The cost of the terminal status line: whole runs of build/corvane under a
# pseudo-terminal, in pairs, with standard error on the terminal (status
# line shown) and on /dev/null (not shown).  Prints the median ratio of the
# measured durations (from pi.tst) and checks that pi.out stays the same.
#
#   bench/progress_overhead.sh [digits] [rounds]   (default 40000 digits, 5 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
digits=${1:-40000}
rounds=${2:-5}
program="$PWD/build/corvane"
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/shown" "$work/hidden"

duration() { awk '/^Duration is/ { print $3 }' "$1/pi.tst"; }

# Both kinds of run at the same time, each on a core of its own, so that
# they share whatever else the machine is doing; the cores swap every round.
cores=(0 1)
if command -v taskset >/dev/null && (($(nproc) >= 4)); then cores=($(($(nproc) - 2)) $(($(nproc) - 1))); fi

run() {  # kind core
  local redirect pin=""
  redirect=$([[ $1 == hidden ]] && echo "2>/dev/null" || true)
  command -v taskset >/dev/null && pin="taskset -c $2"
  (cd "$work/$1" && script -qec "echo $digits | $pin $program $redirect" /dev/null >/dev/null </dev/null) || true
}

ratios=()
for ((round = 1; round <= rounds; round++)); do
  run shown "${cores[round % 2]}" &
  run hidden "${cores[(round + 1) % 2]}" &
  wait
  shown=$(duration "$work/shown")
  hidden=$(duration "$work/hidden")
  echo "round $round: shown $shown s, not shown $hidden s"
  ratios+=("$(awk -v a="$shown" -v b="$hidden" 'BEGIN { print a / b }')")
done
cmp -s "$work/shown/pi.out" "$work/hidden/pi.out" || { echo "pi.out differs"; exit 1; }
printf '%s\n' "${ratios[@]}" | sort -g |
  awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
        printf "%d digits: shown / not shown, median ratio %.4f (%+.2f %%)\n", '"$digits"', m, (m - 1) * 100 }'

if command -v valgrind >/dev/null; then
  count_digits=8000
  for kind in shown hidden; do
    redirect=$([[ $kind == hidden ]] && echo "2>/dev/null" || true)
    (cd "$work/$kind" && script -qec "echo $count_digits | valgrind --tool=callgrind --log-file=$work/$kind.log \
      --callgrind-out-file=$work/$kind.callgrind $program $redirect" /dev/null >/dev/null </dev/null) || true
  done
  shown=$(awk '/Collected/ { print $NF }' "$work/shown.log")
  hidden=$(awk '/Collected/ { print $NF }' "$work/hidden.log")
  awk -v a="$shown" -v b="$hidden" -v d="$count_digits" 'BEGIN {
    printf "%d digits under callgrind: %d instructions shown, %d not shown (%+.3f %%)\n", d, a, b, (a / b - 1) * 100 }'
fi
