// The status line of a series in the page, as a terminal shows it.
#include <cstdint>

#include <emscripten/emscripten.h>

#include "rules/status_line.hpp"
#include "web/reply.hpp"

// The status line of a series, as a terminal shows it during a run.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_progress_text(std::int32_t denominator, std::uint32_t pairs_done,
                                                                 std::uint32_t pairs, double elapsed) {
  return corvane::web::hand_over(corvane::progress_text(denominator, pairs_done, pairs, elapsed));
}
