// The status line of a long series on a terminal: how far the series is,
// how long it has taken, and about how long it will still take.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/series.hpp"

namespace corvane {

// "arctg(1/5): 42% of 5725 term pairs, 1.2 s elapsed, about 1.6 s left".
// On a terminal of `columns` (0: of no known width) the line takes at most
// columns - 1 of them, as a line that filled the row would wrap on some
// terminals and leave a row behind that the next redraw cannot clear: the
// less telling parts go first (the pairs, the time elapsed, the time left),
// and the rest is cut.
std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed,
                          int columns = 0);

// Shows the status line of a series, fitted to standard error's terminal as
// wide as it is now: the window may change size during a run.
void show_progress(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed);

// How often the status line is redrawn at most: often enough to be seen to
// move, seldom enough that drawing it costs a run nothing that its
// duration shows (bench/progress_overhead.sh).
inline constexpr std::chrono::milliseconds status_line_interval{250};

// Watches one series.  Reports come after every pair of terms; the line is
// redrawn at most every status_line_interval.
class series_watch {
 public:
  explicit series_watch(std::int32_t denominator);

  // The pair_done hook of arctg_series, with a series_watch as its context.
  static void report(void* context, std::uint32_t pairs_done, std::uint32_t pairs);

 private:
  std::int32_t denominator_;
  std::chrono::steady_clock::time_point started_, next_update_;
};

// Whether standard error is a terminal that can show the status line.
bool progress_wanted();

}  // namespace corvane
