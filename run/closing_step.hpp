// The closing step of a run: the short-run notice, or the benchmark value
// shown and appended to the history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_file.hpp"
#include "system/one_file.hpp"

#include "run/timing.hpp"
#include "status/expected.hpp"

namespace corvane {

// True when a run of this duration updates the history (a NaN does not).
bool history_due(float run_duration);

// The line of a run too short for the history.
std::string short_run_notice();

// accepted digits² × 0.0006 / duration, in binary32, in this order.
float benchmark_value(std::int32_t accepted_digits, float run_duration);

// The value of `copies` computations in the time one took `run_duration`:
// f(copies) × the benchmark value, in binary32.
float rate_value(std::int32_t copies, std::int32_t accepted_digits, float run_duration);

// A failure of the history file is the run's, with its own status.  A run
// of several copies records its rate value under the name marked " [N copies]".
// The warning of a disturbed clock goes to standard error first.  A history
// that turns out to be one of `run_files` or a standard stream (a link made
// while the run computed) is refused before it is read or locked, and the
// stream that it is gets no line more.
expected<void> update_history(const std::vector<system::named_file>& run_files, std::int32_t accepted_digits,
                              const measured_time& time, std::int32_t copies = 1);

// The line for standard error, before a run computes, when its value will
// not be recorded: the history is missing, or the closing step would find
// it unfit (see history_file::unrecorded_reason), beside the run's
// `open_files` output files.
std::optional<std::string> unrecorded_value_warning(int open_files);

// The run's failure for a failure of the history file, with its status.
failure run_failure_of(const history_failure& f);

}  // namespace corvane
