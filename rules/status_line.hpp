// The status line of a long series: its text, and how often it is redrawn,
// the same in a terminal and in the page.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane {

// "arctg(1/5): 42% of 5725 term pairs, 1.2 s elapsed, about 1.6 s left".
// On a terminal of `columns` (0: of no known width) the line takes at most
// columns - 1 of them, as a line that filled the row would wrap on some
// terminals and leave a row behind that the next redraw cannot clear: the
// less telling parts go first (the pairs, the time elapsed, the time left),
// and the rest is cut.
std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed,
                          int columns = 0);

// How often the status line is redrawn at most: often enough to be seen to
// move, seldom enough that drawing it costs a run nothing that its
// duration shows (bench/progress_overhead.sh).
inline constexpr std::chrono::milliseconds status_line_interval{250};

}  // namespace corvane
