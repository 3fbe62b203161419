#!/usr/bin/env bash
# Every form of the report, byte for byte: the table, the CSV, the Markdown
# and the chart over the histories in tests/report_forms/, against the
# outputs kept there.  A change to a form shows here as its diff.
# Usage: report_forms_test.sh PROGRAM
set -uo pipefail
program=$1
forms="$(cd "$(dirname "$0")" && pwd)/report_forms"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$forms"/*.dat "$work"
failed=0
# compare KEPT MADE: the output made is the one kept.
compare() {
  if ! cmp -s "$forms/$1" "$2"; then
    echo "FAIL: $1 differs from the output kept:"
    diff "$forms/$1" "$2" | head -n 20
    failed=1
  fi
}
for set in "mixed:desk.dat laptop.dat odd.dat" "extremes:odd.dat huge.dat"; do
  name=${set%%:*} files=${set#*:}
  for form in report csv markdown; do
    # shellcheck disable=SC2086 # the names are one word each
    (cd "$work" && COLUMNS=100 timeout 60 "$program" "--$form" --chart "$name.svg" $files </dev/null \
      >"$work/$name.$form" 2>"$work/$name.$form.err")
    status=$?
    if [[ $status -ne 0 || -s "$work/$name.$form.err" ]]; then
      echo "FAIL: --$form over $files: status $status, $(head -c 300 "$work/$name.$form.err")"
      failed=1
    fi
    compare "$name.$form" "$work/$name.$form"
    compare "$name.svg" "$work/$name.svg"
  done
done
exit $failed
