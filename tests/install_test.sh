#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/corvane" || { echo "no executable $prefix/bin/corvane"; exit 1; }
page="$prefix/share/man/man1/corvane.1.gz"
test -f "$page" || { echo "no manual page $page"; exit 1; }
test -f "$prefix/share/doc/corvane/copyright" || { echo "no copyright file"; exit 1; }

warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
[[ -z "$warnings" ]] || { echo "the manual page renders with warnings:"; echo "$warnings"; exit 1; }
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "man warns:"; echo "$warnings"; exit 1; }
fi

mkdir "$prefix/run"
cd "$prefix/run"
echo Desk >corvane.dat  # a loaded machine may pass a second
echo 4 | timeout -k 10 120 "$prefix/bin/corvane" >/dev/null
test "$(head -c 25 pi.out)" = "ArcTangent(1 / 5)=0.1973" || { echo "the installed program wrote a wrong pi.out"; exit 1; }
echo "installed program and manual page are in place"
