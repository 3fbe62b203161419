/*
 * Shows the help once, then prompts until a count within the limits is read, echoing each count
 * before judging it.
 */
#include "run/dialogue.hpp"

#include "engine/machin.hpp"
#include "history/history_file.hpp"
#include "history/line_layout.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// Put together at run time, as the history's name, the width of a name and the keys that end the
// input come from other modules.
std::vector<std::string> help_text() {
  const std::string history = history_file_name;
  return {
      "Corvane -- computing power benchmark based on Machin's pi number computing ",
      "algorithm.",
      "",
      "If computing duration is more than 1 second then the program updates " + history + " file:",
      "the last line of the file must be a " + std::to_string(name_width) +
          " characters (at most) long name of your computing",
      "environment,  e.g., 'Cygwin gfortran 64 bit @ i5-7500 3.4 GHz 16 GB RAM'.",
      "The line will be copied and appended with its benchmark value.",
      "Two else files are created/updated: 'pi.tst' and 'pi.out'. The first one",
      "contains timimg data, the second contains computed values of arctangents of 1/5",
      "and 1/239 and the pi value.",
      "",
      "Hit " + system::end_of_input_keys() + " to quit.",
      "",
  };
}

}  // namespace

expected<std::int32_t> ask_digit_count(input_stream& in) {
  for (const std::string& line : help_text()) console_line(line);
  // Lives across the rounds and is handed to every read, so an answer that leaves it unchanged is
  // judged by its earlier value.
  std::int32_t count = count_before_any_answer;
  for (;;) {
    console_text(prompt_text());
    // Only a failed read ends the dialogue without a count; every other outcome goes on to the
    // echo and the limits.
    if (read_count(in, count) == read_outcome::failed)
      return run_failure(status_invalid_count, "Invalid value specified.");
    console_line(entered_line(count));
    // Both limits are accepted: 4 and 256000 are returned. 3 brings the prompt back with no
    // explanation, while 256001 is first told to be too large.
    if (count < min_digits) continue;
    if (count > max_digits) {
      console_line(too_large_line(max_digits));
      continue;
    }
    return count;
  }
}

}  // namespace corvane
