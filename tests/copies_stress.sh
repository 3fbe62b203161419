#!/usr/bin/env bash
# Runs --copies all on two processors many times, each run bounded: a copy
# that misses its start or its go-ahead hangs the run, and a lost wake-up
# shows only now and then, so one run proves nothing.
#
#   copies_stress.sh RUNS PROGRAM [EMULATOR ARGS...]
set -uo pipefail
runs=$1 program=$(realpath "$2")
shift 2
emulator=("$@")
export WINEDEBUG=-all
source "$(dirname "$0")/support/processors.sh"
processors=$(two_processors)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "Stress copies" >corvane.dat  # a slow machine may pass a second
hangs=0 failures=0
for ((run = 1; run <= runs; ++run)); do
  echo 4000 | timeout -k 10 120 taskset -c "$processors" "${emulator[@]}" "$program" --copies all >out 2>err
  status=$?
  if [[ $status -eq 124 || $status -eq 137 ]]; then
    echo "HANG: run $run of $runs was stopped after 120 s"
    hangs=$((hangs + 1))
  elif [[ $status -ne 0 ]]; then
    echo "FAIL: run $run of $runs ended with $status: $(tr -d '\r' <err | tail -n 2)"
    failures=$((failures + 1))
  fi
done
echo "$runs runs of --copies all on processors $processors: $hangs hangs, $failures failures"
[[ $hangs -eq 0 && $failures -eq 0 ]]
