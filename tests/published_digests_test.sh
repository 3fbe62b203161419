#!/usr/bin/env bash
# The digests that docs/verification.md and the manual page publish are the ones the
# program checks against, count for count.
set -euo pipefail
cd "$(dirname "$0")/.."
table=$(sed -n 's/.*{\([0-9]*\), "\([0-9a-f]\{64\}\)"}.*/\1 \2/p' verify/reference_digests.cpp)
[[ $(wc -l <<<"$table") -eq 9 ]] || { echo "expected nine reference digests, found: $table"; exit 1; }
failed=0
while read -r digits digest; do
  grep -Eq "^\| $digits \| \`$digest\` \|$" docs/verification.md || { echo "docs/verification.md lacks $digits $digest"; failed=1; }
  grep -Eq "^ *$digits  $digest$" corvane.1 || { echo "corvane.1 lacks $digits $digest"; failed=1; }
done <<<"$table"
[[ $failed -eq 0 ]] && echo "docs/verification.md and the manual page publish the program's nine digests"
