// The timing record: when the run started and ended and how long the
// computation took, each record on the console and then as a line of "pi.tst".
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "run/record_file.hpp"
#include "status/expected.hpp"

namespace corvane {

// Characters 12 to 19 (hh:mm:ss) of the date-and-time text of a local time.
std::string time_of_day(const std::tm& local);

std::string dimension_record(std::int32_t working_words);
std::string start_record(const std::string& time_of_day);
std::string end_record(const std::string& time_of_day);
std::string duration_record(float seconds);

// Writes the dimension and start-time records.
expected<void> timing_header(record_file& timing_file, std::int32_t working_words);

// Start and stop of the measured span, on a steady clock: a run across
// midnight or a clock adjustment is still measured right.
void clock_start();
void clock_stop();

// The stop of a span that ended at `end`, for copies that each record their
// own end; `threads` is how many threads the process time is shared by.
void clock_stop_at(std::chrono::steady_clock::time_point end, int threads);

// Writes the end-time and duration records.
expected<void> timing_trailer(record_file& timing_file);

// Seconds from clock_start to clock_stop, in binary32.
float run_duration();

// The warning for a computation that had the processor for only `share`
// (0..1) of its measured `seconds`: another load or a stop took the rest.
std::string disturbed_clock_text(double share, float seconds);

// That warning for this run, when its process time was below 90 % of the
// measured duration; nothing for an undisturbed run.
std::optional<std::string> disturbed_clock_warning();

}  // namespace corvane
