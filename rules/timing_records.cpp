/*
 * Turns clock readings into record lines and decides whether a measured span deserves a warning.
 * That decision lies in disturbed_clock_warning, which judges the share by the way it was counted
 * and then picks the text for a hidden tab, a held copy or a busy machine.
 */
#include "rules/timing_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/copy_texts.hpp"
#include "text/free_form.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

// The platform's date-and-time text, Www Mmm dd hh:mm:ss yyyy.
std::string date_time_text(const std::tm& local) {
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return std::string(text, length);
}

}  // namespace

// Counts on three-letter day and month names, as in the C locale: "Www Mmm dd " fills 11
// characters, so the time starts at index 11.
std::string time_of_day(const std::tm& local) { return date_time_text(local).substr(11, 8); }

std::string dimension_record(std::int32_t working_words) {
  return "Speed test data: dimension is " + right_aligned(working_words, 5);
}

std::string start_record(const std::string& time) { return "Start time " + time; }
// The extra blanks put the end time in the same column as the start time.
std::string end_record(const std::string& time) { return "End time   " + time; }

std::string duration_record(float seconds) {
  return "Duration is " + general_real_field(seconds, duration_field) + " seconds";
}

std::string disturbed_clock_text(double share, float seconds) {
  char text[256];
  // The share is cut, not rounded: 0.897 shows as 89 %, visibly below the 0.9 that triggers the
  // warning.
  std::snprintf(text, sizeof text,
                "the computation ran only %d %% of the measured %.2f s (the machine was busy or the process "
                "was stopped); this value understates the machine",
                static_cast<int>(share * 100), static_cast<double>(seconds));
  return text;
}

std::string background_tab_text(double hidden, float seconds) {
  // A share that is neither none nor all is never rounded to either.
  const int rounded = static_cast<int>(std::lround(hidden * 100));
  // A share of 0.002 rounds to 0 and is raised to 1; 0.998 rounds to 100 and is lowered to 99.
  const int percent = std::clamp(rounded, hidden > 0 ? 1 : 0, hidden < 1 ? 99 : 100);
  char text[256];
  std::snprintf(text, sizeof text,
                "the tab was in the background for %d %% of the measured %.2f s, and a browser may slow a "
                "background tab; this value may understate the machine",
                percent, static_cast<double>(seconds));
  return text;
}

std::optional<std::string> disturbed_clock_warning(float seconds, const span_share& share) {
  // For a page, any hidden time counts as disturbed. Processor time may fall to 0.9 of the span,
  // and a span of zero is not judged.
  const bool disturbed = share.counted == span_share::time_shown ? share.share < 1.0
                                                               : seconds > 0.0f && !(share.share >= undisturbed_share);
  if (!disturbed) return std::nullopt;
  // The share counts time shown, the text time hidden: 0.75 becomes 25 %.
  if (share.counted == span_share::time_shown) return background_tab_text(1.0 - share.share, seconds);
  if (share.held) return held_copy_text(*share.held);
  return disturbed_clock_text(share.share, seconds);
}

}  // namespace corvane
