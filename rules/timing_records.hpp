// The records of "pi.tst", as the console shows them too, and the warning
// of a disturbed clock: texts of the clock's readings, which the run and
// the page both write.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace corvane {

// Characters 12 to 19 (hh:mm:ss) of the date-and-time text of a local time.
std::string time_of_day(const std::tm& local);

std::string dimension_record(std::int32_t working_words);
std::string start_record(const std::string& time_of_day);
std::string end_record(const std::string& time_of_day);
std::string duration_record(float seconds);

// The least share of its measured time that an undisturbed computation
// has the processor for: below it, another load or a stop took the rest.
inline constexpr double undisturbed_share = 0.9;

// The warning for a computation that had the processor for only `share`
// (0..1) of its measured `seconds`: another load or a stop took the rest.
std::string disturbed_clock_text(double share, float seconds);

}  // namespace corvane
