#!/usr/bin/env bash
# The layer check of cmake/layers.cmake on small trees: a tree that keeps
# the layers passes, and each way out of them is refused with its reason.
# Usage: layer_check_test.sh CMAKE
set -euo pipefail
cmake_program=$1
layers="$(cd "$(dirname "$0")/.." && pwd)/cmake/layers.cmake"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
driver=$tree/check.cmake
printf 'cmake_minimum_required(VERSION 3.25)\ninclude(%s)\ncorvane_check_layers()\n' "$layers" >"$driver"

# A tree of every layer with one source that uses only what it may.
fresh_tree() {
  rm -rf "$tree/src"
  for folder in status engine system files text history verify report rules run web; do mkdir -p "$tree/src/$folder"; done
  printf '#include "status/status.hpp"\n#include <cstdint>\n' >"$tree/src/status/status.hpp"
  printf '#include "status/status.hpp"\n#include <emmintrin.h>\n#if defined(__SSE2__)\n#endif\n' >"$tree/src/engine/words.cpp"
  mkdir -p "$tree/src/engine/kernels"
  printf '#include "engine/kernels/lanes.hpp"\n' >"$tree/src/engine/kernels/sse2.cpp"
  printf '#include <unistd.h>\n#if defined(_WIN32)\n#endif\n' >"$tree/src/system/posix.cpp"
  printf '#include "system/system.hpp"\n' >"$tree/src/files/reads.cpp"
  printf '#include "files/reads.hpp"\n#include "text/console.hpp"\n' >"$tree/src/history/history_file.cpp"
  printf '#include "rules/score.hpp"\n#include <emscripten/emscripten.h>\n' >"$tree/src/web/results.cpp"
  printf 'target_link_libraries(corvane_web PRIVATE corvane_engine_portable corvane_rules Threads::Threads)\n' \
    >"$tree/src/web/CMakeLists.txt"
}

# The check's messages, each on one line.
check() {
  local status=0 output
  output=$("$cmake_program" -DPROJECT_SOURCE_DIR="$tree/src" -P "$driver" 2>&1) || status=$?
  tr -s ' \n' '  ' <<<"$output"
  return $status
}

failed=0
fresh_tree
check >/dev/null || { echo "a tree that keeps the layers is refused:"; check; failed=1; }

# Each case: a file, a line added to it, and what the refusal says.
cases=(
  'web/results.cpp|#include "run/run_flow.hpp"|web/ may not include run/'
  'web/results.cpp|  #  include "run/run_flow.hpp"|web/ may not include run/'
  'web/results.cpp|#include "../run/run_flow.hpp"|an include names a layer'
  'web/results.cpp|#include "rules/../run/run_flow.hpp"|an include names a layer'
  'web/results.cpp|#include "run_flow.hpp"|an include names a layer'
  'web/results.cpp|#include "tests/support/e2e.hpp"|tests/ is no layer'
  'engine/kernels/sse2.cpp|#include "run/run_flow.hpp"|engine/ may not include run/'
  'web/results.cpp|#include "tests/e2e.hpp"|tests/ is no layer'
  'history/encoding.cpp|#include "report/summary.hpp"|history/ may not include report/'
  'run/arguments.cpp|#include <getopt.h>|may not include the platform'"'"'s <getopt.h>'
  'text/console.cpp|    #include <windows.h>|may not include the platform'"'"'s <windows.h>'
  'run/corvane.cpp|#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)|may not test the platform'"'"'s __EMSCRIPTEN__'
  'report/summary.cpp|  #ifdef _WIN32|may not test the platform'"'"'s _WIN32'
  'web/CMakeLists.txt|target_link_libraries(corvane_web PRIVATE\n  corvane_run_portable)|web/ may not link corvane_run_portable'
  'rules/CMakeLists.txt|target_link_libraries(corvane_rules PUBLIC corvane_system)|rules/ may not link corvane_system'
  'rules/score.cpp|#include "history/history_file.hpp"|rules/ may not include history/'
  'rules/closing.cpp|#include "system/system.hpp"|rules/ may not include system/'
  'rules/score.cpp|#include "files/reads.hpp"|rules/ may not include files/'
  'files/reads.cpp|#include "text/console.hpp"|files/ may not include text/'
  'text/console.cpp|#include "files/one_file.hpp"|text/ may not include files/'
  'files/reads.cpp|#include "history/history_file.hpp"|files/ may not include history/'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line reason <<<"$entry"
  fresh_tree
  printf '%b\n' "$line" >>"$tree/src/$file"
  if output=$(check); then
    echo "not refused: '$line' in $file"
    failed=1
  elif ! grep -qF "$reason" <<<"$output"; then
    echo "'$line' in $file is refused without saying '$reason':"
    echo "$output"
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "the layer check passes a tree that keeps the layers and refuses ${#cases[@]} ways out of them"
