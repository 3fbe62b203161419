// The timing record: when the run started and ended and how long the
// computation took, each record on the console and then as a line of "pi.tst".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/copy_rules.hpp"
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
  double cpu_share;  // the processor time over the seconds: 1 for a span of the processor alone
  // Of copies: the copy that had the least of its processor, when it was held.
  std::optional<held_copy> held = std::nullopt;
};

// Starts the span.
clock_span clock_start();

// Stops it now, for a computation on one thread.
measured_time clock_stop(const clock_span& span);

// Stops it at `end`, for a computation on one thread that ended then.
measured_time clock_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end);

// Stops it at `end`, the end of the last copy, with the copies' own
// judgement of their processor time.
measured_time copies_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end,
                             const copies_judgement& judgement);

// Writes the end-time and duration records.
expected<void> timing_trailer(record_file& timing_file, float seconds);

}  // namespace corvane
