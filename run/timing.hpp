// The timing record: when the run started and ended and how long the
// computation took, each record on the console and then as a line of "pi.tst".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/timing_records.hpp"
#include "run/record_file.hpp"
#include "status/expected.hpp"

namespace corvane {

// Writes the dimension and start-time records.
expected<void> timing_header(record_file& timing_file, std::int32_t working_words);

// The measured span under way, on a steady clock: a run across midnight or
// a clock adjustment is still measured right.
struct clock_span {
  std::chrono::steady_clock::time_point started;
  double cpu_started;  // the process's processor time at the start
};

// What the clock measured.
struct measured_time {
  float seconds;     // the run duration, in binary32
  double cpu_share;  // the process's processor time over threads × seconds: 1 for a span of the processor alone
};

// Starts the span.
clock_span clock_start();

// Stops it now, for a computation on one thread.
measured_time clock_stop(const clock_span& span);

// Stops it at `end`, for copies that each record their own end; `threads`
// is how many threads the process time is shared by.
measured_time clock_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end, int threads);

// Writes the end-time and duration records.
expected<void> timing_trailer(record_file& timing_file, float seconds);

}  // namespace corvane
