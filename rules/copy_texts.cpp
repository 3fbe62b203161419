/*
 * Words the lines a run of copies shows: how the copies share the processors, why one could not
 * start, how long they took, and which was held up or differed. The functions keep no state and
 * return finished text. Small helpers choose singular or plural and leave out a processor that is
 * not known.
 */
#include "rules/copy_texts.hpp"

#include <cstdio>

#include "rules/timing_records.hpp"
#include "text/free_form.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

// "1 copy", "2 copies", "0 copies".
std::string counted(std::int64_t count, const char* one, const char* more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

// An unknown processor gives an empty text, so callers can put this into a sentence without a test
// of their own.
std::string on_processor(std::optional<int> processor) {
  return processor ? " on processor " + std::to_string(*processor) : "";
}

std::string quota_text(double quota) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", quota);
  return std::string(text) + (std::string_view(text) == "1.00" ? " processor" : " processors");
}

}  // namespace

std::string copies_line(std::int32_t copies, std::int32_t processors) {
  if (copies == 1) return free_form({copies, " copy runs on a processor of its own."});
  if (copies <= processors) return free_form({copies, " copies run at once, each on a processor of its own."});
  // Reached only with more copies than processors, such as 4 copies on 2.
  return free_form({copies, " copies run at once and share", processors, processors == 1 ? " processor." : " processors."});
}

std::optional<std::string> processor_limit_line(const processor_limit& limit) {
  if (!limit.quota) return std::nullopt;
  const std::string mask = counted(limit.affinity, "processor", "processors") + " of the affinity mask";
  const std::string quota = "a processor quota of " + quota_text(*limit.quota);
  // by_quota() holds only for a count strictly below the mask's, so a quota equal to the mask is
  // told as "within".
  const std::string line = limit.by_quota() ? "The count is that of " + quota + ", below the " + mask + "."
                                            : "The count is that of the " + mask + ", within " + quota + ".";
  return free_form({std::string_view(line)});
}

// Copies are numbered from 1, so when copy 3 fails the text says that about 2 copies can start.
std::string copies_memory_reason(std::int32_t copy, std::int32_t copies) {
  return "the memory for copy " + std::to_string(copy) + " of " + std::to_string(copies) +
         " cannot be had; this process's limits let about " + counted(copy - 1, "copy", "copies") + " start";
}

std::string copies_thread_reason(std::int32_t copy, std::int32_t copies, std::string_view why) {
  return "the thread of copy " + std::to_string(copy) + " of " + std::to_string(copies) + " cannot be started (" +
         std::string(why) + "); this process's limits let " + counted(copy - 1, "copy", "copies") + " start";
}

std::string copy_durations_line(float fastest, float slowest) {
  std::string line = "Copies took from ";  // appended: gcc 12 warns falsely on "..." + string
  return line.append(general_real_field(fastest, duration_field))
      .append(" to ")
      .append(general_real_field(slowest, duration_field))
      .append(" seconds");
}

std::string held_copy_text(const held_copy& held) {
  char text[320];
  // The cast drops the fraction, so 0.5 is added to round to the nearest: a product such as
  // 28.999999999999996 would otherwise show as 28.
  const std::string least = std::to_string(static_cast<int>(undisturbed_share * 100 + 0.5));
  const std::string others =
      held.others > 0 ? " and less than " + least + " % in " + counted(held.others, "more copy", "more copies") : "";
  // The held share is cut down to a whole percent and not rounded, so 0.899 shows as 89. The
  // strings behind the c_str() calls last until the call ends.
  std::snprintf(text, sizeof text,
                "the computation ran only %d %% of the measured %.2f s of copy %d%s%s (the machine was busy or the "
                "process was stopped); this value understates the machine",
                static_cast<int>(held.share * 100), held.seconds, static_cast<int>(held.copy),
                on_processor(held.processor).c_str(), others.c_str());
  return text;
}

std::string copy_difference_text(const copy_difference& d) {
  return "Verification failed: copy " + std::to_string(d.copy) + on_processor(d.processor) + " differs from copy 1 in " +
         d.value + " at word " + std::to_string(d.word) + ".";
}

}  // namespace corvane
