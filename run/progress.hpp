// The status line of a long series on a terminal: how far the series is,
// how long it has taken, and about how long it will still take.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/series.hpp"

namespace corvane {

// "arctg(1/5): 42% of 5725 term pairs, 1.2 s elapsed, about 1.6 s left"
std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed);

// Watches one series.  Reports come after every pair of terms; the line is
// redrawn at most four times a second.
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
