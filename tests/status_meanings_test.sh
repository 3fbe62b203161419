#!/usr/bin/env bash
# The statuses that the program ends with (status/status.hpp), the table of
# its --help, that of docs/statuses.md and the manual page's are the same
# statuses, each with the number a POSIX shell sees, and each meaning names in
# every text the files and causes that the shortest of them (the help's) names,
# and in all three the cases that any of them names (a report's chart, say).
# Usage: status_meanings_test.sh PROGRAM
set -euo pipefail
program=$1
cd "$(dirname "$0")/.."

# Each source as lines "STATUS<TAB>POSIX<TAB>MEANING" (POSIX "-" where it is the status).
header=$(sed -n 's/^ *status_[a-z_]* = \([0-9]*\),.*/\1\t-\t/p' status/status.hpp)
# A meaning of the help goes on in the lines indented under it.
help=$(timeout 60 "$program" --help </dev/null | sed -n '/^Exit status/,/^$/p' | awk '
  /^ *[0-9]+  / { if (code != "") print code "\t-\t" meaning; code = $1; meaning = $0; sub(/^ *[0-9]+  /, "", meaning); next }
  /^        [^ ]/ && code != "" { line = $0; sub(/^ +/, "", line); meaning = meaning " " line }
  END { if (code != "") print code "\t-\t" meaning }')
docs=$(sed -n '/^| status (as a POSIX shell sees it) | meaning |$/,/^$/s/^| \([0-9]*\)\( (\([0-9]*\))\)\{0,1\} | \(.*\) |$/\1\t(\3)\t\4/p' docs/statuses.md |
  sed 's/\t()\t/\t-\t/' | tr -d '`')
manual=$(awk '
  /^\.SH EXIT STATUS/ { inside = 1; next }
  /^\.SH/ { if (inside && code != "") print code "\t" posix "\t" meaning; inside = 0; code = "" }
  !inside { next }
  /^\.TP/ { if (code != "") print code "\t" posix "\t" meaning; code = ""; posix = "-"; meaning = ""; expect = 1; next }
  expect { expect = 0; code = $2; shown = $0; sub(/^\.BR? [0-9]+/, "", shown); gsub(/[^0-9]/, "", shown)
           if (shown != "") posix = "(" shown ")"; next }
  code != "" { line = $0; sub(/^\.[A-Z]+ /, "", line); gsub(/"/, "", line); meaning = meaning (meaning == "" ? "" : " ") line }
' corvane.1)

failed=0
codes() { cut -f1 <<<"$1" | sort -n | tr '\n' ' '; }
expected=$(codes "$header")
[[ $(wc -l <<<"$header") -ge 10 ]] || { echo "status/status.hpp: too few statuses read: $expected"; exit 1; }
for source in help docs manual; do
  found=$(codes "${!source}")
  [[ $found == "$expected" ]] || { echo "$source has the statuses $found, status/status.hpp $expected"; failed=1; }
done

# The number a POSIX shell sees, where the status passes 255.
for source in docs manual; do
  while IFS=$'\t' read -r code posix meaning; do
    want=-
    ((code > 255)) && want="($((code % 256)))"
    [[ $posix == "$want" ]] || { echo "$source: status $code is shown with $posix, a shell sees $want"; failed=1; }
  done <<<"${!source}"
done

# What a meaning is about: each term of the help's meaning is in the others'.
terms=(pi.tst pi.out corvane.dat "standard output" "digit count" argument verification copies closed appending
  "for reading" "normal end")
while IFS=$'\t' read -r code _ meaning; do
  for term in "${terms[@]}"; do
    grep -qiF "$term" <<<"$meaning" || continue
    for source in docs manual; do
      other=$(awk -F'\t' -v code="$code" '$1 == code { print $3 }' <<<"${!source}")
      grep -qiF "$term" <<<"$other" || { echo "$source: status $code does not name '$term' as the help does"; failed=1; }
    done
  done
done <<<"$help"

# The cases that a meaning names beside its main one: each is in all three,
# whichever names it.
cases=(chart memory "is missing" report lock "another run" flush)
while IFS=$'\t' read -r code _ _; do
  for term in "${cases[@]}"; do
    named=()
    for source in help docs manual; do
      meaning=$(awk -F'\t' -v code="$code" '$1 == code { print $3 }' <<<"${!source}")
      grep -qiF "$term" <<<"$meaning" && named+=("$source")
    done
    if [[ ${#named[@]} -ne 0 && ${#named[@]} -ne 3 ]]; then
      echo "status $code: only ${named[*]} name '$term'"
      failed=1
    fi
  done
done <<<"$header"

[[ $failed -eq 0 ]] && echo "status/status.hpp, the help, docs/statuses.md and the manual page agree on $(wc -l <<<"$header") statuses"
