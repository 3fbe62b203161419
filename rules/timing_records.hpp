// The records of "pi.tst", as the console shows them too, and the warning
// of a disturbed clock: texts of the clock's readings, which the run and
// the page both write.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "rules/copy_rules.hpp"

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

// The page's warning for a run of `seconds` during `hidden` (0..1) of which
// its tab was in the background, where a browser may slow it: what the page
// measured, which is no processor time.
std::string background_tab_text(double hidden, float seconds);

// The share of a measured span in which the computation had the machine,
// and how it was counted.
struct span_share {
  double share;  // 0..1, or above 1 for the processor time of threads beside the computation's
  enum counting {
    processor_time,  // the process's, counted in ticks: a little short of the span even on an idle machine
    time_shown,      // a page's time on screen: a hidden page is slowed by its browser
  } counted;
  // Of copies: the copy that had the least of its processor, when it was held.
  std::optional<held_copy> held = std::nullopt;
};

// That warning, when the computation had too little of a measured span:
// below the undisturbed share of its processor time (naming the copy that
// was held, of copies), or any time hidden; nothing for an undisturbed
// span or one too short to judge.
std::optional<std::string> disturbed_clock_warning(float seconds, const span_share& share);

}  // namespace corvane
