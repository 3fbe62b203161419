#!/usr/bin/env bash
# Reruns the longest standard counts, 128000 and 256000 digits, side by side
# (about 2 and 8 minutes on this project's machine), and checks that each run
# verified itself and that its "pi.out" has the reference digest that
# verify/reference_digests.cpp holds, by sha256sum.
#
#   bench/long_digests.sh [program]      (default build/corvane)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -eq 0 ]]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j "$(nproc)" --target corvane >/dev/null
fi
program=$(realpath "${1:-build/corvane}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

started=$(date +%s)
for digits in 128000 256000; do
  mkdir "$work/$digits"
  echo "Digest check" >"$work/$digits/corvane.dat"
  (cd "$work/$digits" && echo "$digits" | "$program" >console 2>&1; echo $? >status) &
done
wait

failed=0
for digits in 128000 256000; do
  reference=$(sed -n "s/.*{$digits, \"\([0-9a-f]\{64\}\)\"}.*/\1/p" verify/reference_digests.cpp)
  digest=$(sha256sum "$work/$digits/pi.out" | cut -d' ' -f1)
  status=$(cat "$work/$digits/status")
  duration=$(sed -n 4p "$work/$digits/pi.tst")
  if [[ $status -eq 0 && -n "$reference" && "$digest" == "$reference" ]]; then
    echo "$digits digits: verified, digest $digest; $duration"
  else
    echo "$digits digits: FAILED (status $status, digest $digest, reference ${reference:-none})"
    tail -n 3 "$work/$digits/console"
    failed=1
  fi
done
echo "both counts in $(($(date +%s) - started)) s"
exit $failed
