#!/usr/bin/env bash
# The Windows build under wine against the Linux build, side by side: every
# round runs each program once, in turn, and takes the ratio of the
# durations that the runs themselves record in "pi.tst"; the median is
# printed.  Also checks that both write the same "pi.out".
#
#   bench/windows_vs_linux.sh [digits] [rounds]      (default 16000 digits, 9 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
digits=${1:-16000}
rounds=${2:-9}
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target corvane >/dev/null
cmake -S . -B build-x86_64-w64-mingw32 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake >/dev/null
cmake --build build-x86_64-w64-mingw32 -j "$(nproc)" --target corvane >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/windows"
duration() { sed -n 4p "$1/pi.tst" | awk '{print $3}'; }

ratios=()
for ((round = 1; round <= rounds; round++)); do
  (cd "$work/linux" && echo "$digits" | "$OLDPWD/build/corvane" >/dev/null 2>&1) || true
  (cd "$work/windows" && echo "$digits" | wine "$OLDPWD/build-x86_64-w64-mingw32/corvane.exe" >/dev/null 2>&1) || true
  cmp -s "$work/linux/pi.out" "$work/windows/pi.out" || { echo "pi.out differs"; exit 1; }
  linux=$(duration "$work/linux") windows=$(duration "$work/windows")
  ratios+=("$(awk -v w="$windows" -v l="$linux" 'BEGIN { printf "%.4f", w / l }')")
  echo "round $round: linux $linux s, windows $windows s, ratio ${ratios[-1]}"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print "median Windows/Linux ratio: " r[int((NR + 1) / 2)] }'
