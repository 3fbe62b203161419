// The status line of a long series on a terminal: how far the series is,
// how long it has taken, and about how long it will still take.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/series.hpp"
#include "rules/status_line.hpp"

namespace corvane {

// Shows the status line of a series, fitted to standard error's terminal as
// wide as it is now: the window may change size during a run.
void show_progress(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed);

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
