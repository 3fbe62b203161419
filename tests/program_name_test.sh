#!/usr/bin/env bash
# The program's name on a message has one home, the console's message writer
# (text/message_line.cpp), which also cleans the message for the terminal: a
# message that wrote the name itself would show it twice, or bypass the
# cleaning when written another way.
#
#   program_name_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
found=$(grep -rn --include='*.cpp' --include='*.hpp' -e '"corvane: ' \
  status engine system files text history verify report run web | grep -v '^text/message_line\.cpp:')
if [[ -n $found ]]; then
  echo "a message names the program itself instead of through error_message:"
  echo "$found"
  exit 1
fi
grep -q 'program_name = "corvane"' text/message_line.cpp || { echo "text/message_line.cpp no longer names the program"; exit 1; }
echo "ok: the program's name is added in one place"
