#!/usr/bin/env bash
# The report's speed on a large history: one million result lines (66 MB)
# of 40 and of 100 environments, a fifth of them rate runs, grouped by
# `corvane --report` and, side by side in each round, by mawk (count, best
# and last a name).  Prints the medians and their ratio, and the report's
# peak memory, for each number of environments.  Then many small histories
# at once (1000 and 20000 files of three lines, or $REPORT_FILES), each of
# which the report checks against all before it: the same two side by side,
# and the time a file of the most files against that of the fewest, which
# stays near 1 while the checks grow as n log n.
#
#   bench/report_vs_mawk.sh [lines] [rounds] [environments...]
#                                   (default 1000000 lines, 7 rounds, 40 and 100 environments)
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
rounds=${2:-7}
shift $(($# < 2 ? $# : 2))
cases=("$@")
((${#cases[@]})) || cases=(40 100)
command -v mawk >/dev/null || { echo "needs mawk (Debian: mawk)"; exit 1; }

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grouping='{ name = substr($0, 1, 50); v = substr($0, 52) + 0; n[name]++
            if (!(name in best) || v > best[name]) best[name] = v; last[name] = v }
          END { for (k in n) print k, n[k], best[k], last[k] }'
seconds() { local start end; start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N); echo $(((end - start) / 1000)); }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for environments in "${cases[@]}"; do
  history=$work/corvane.dat
  mawk -v lines="$lines" -v environments="$environments" 'BEGIN {
    srand(1)
    print "Machine 000 gcc 12 @ some processor"
    for (i = 0; i < lines; i++) {
      e = int(rand() * environments)
      name = sprintf("Machine %03d gcc 12 @ some processor", e)
      if (e % 5 == 4) name = name sprintf(" [%d copies]", e % 16 + 1)
      printf "%-50s %11.2f    \n", name, 10000 + rand() * 900000
    }
  }' >"$history"
  echo "environments: $environments, lines: $(wc -l <"$history"), $(($(stat -c %s "$history") / 1000000)) MB"

  report=() awk_=()
  for ((round = 1; round <= rounds; round++)); do
    report+=("$(seconds build/corvane --report "$history")")
    awk_+=("$(seconds mawk "$grouping" "$history")")
  done
  r=$(median "${report[@]}") a=$(median "${awk_[@]}")
  peak=$(/usr/bin/time -f %M build/corvane --report "$history" 2>&1 >/dev/null | tail -n 1)
  awk -v r="$r" -v a="$a" -v p="$peak" 'BEGIN {
    printf "corvane --report %.3f s, mawk %.3f s: ratio %.2f; peak memory of the report %d kB\n", r / 1e6, a / 1e6, r / a, p }'
done

read -r -a file_counts <<<"${REPORT_FILES:-1000 20000}"
declare -A per_file
for count in "${file_counts[@]}"; do
  files=$work/files_$count
  mkdir -p "$files"
  (cd "$files" && mawk -v count="$count" 'BEGIN {
    for (i = 0; i < count; i++) {
      f = sprintf("h%05d.dat", i)
      printf "Machine %03d\n%-50s %11.2f    \n%-50s %11.2f    \n", i % 40, sprintf("Machine %03d", i % 40), 1000 + i,
             sprintf("Machine %03d", i % 40), 2000 + i > f
      close(f)
    }
  }')
  report=() awk_=()
  for ((round = 1; round <= rounds; round++)); do
    report+=("$(cd "$files" && seconds "$OLDPWD/build/corvane" --report h*.dat)")
    awk_+=("$(cd "$files" && seconds mawk "$grouping" h*.dat)")
  done
  r=$(median "${report[@]}") a=$(median "${awk_[@]}")
  per_file[$count]=$(awk -v r="$r" -v n="$count" 'BEGIN { print r / n }')
  awk -v n="$count" -v r="$r" -v a="$a" 'BEGIN {
    printf "%d histories: corvane --report %.3f s, mawk %.3f s: ratio %.2f\n", n, r / 1e6, a / 1e6, r / a }'
done
fewest=${file_counts[0]} most=${file_counts[${#file_counts[@]} - 1]}
awk -v f="$fewest" -v m="$most" -v a="${per_file[$fewest]}" -v b="${per_file[$most]}" 'BEGIN {
  printf "time a history, %d histories against %d: ratio %.2f\n", m, f, b / a }'
