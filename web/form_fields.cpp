// The page's form read as the program reads its input: the digit count as
// the console reads it, the environment's name as the history will hold
// it, and a name proposed for this browser.
#include <cstdint>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>

#include "engine/machin.hpp"
#include "history/history_name.hpp"
#include "report/environment_name.hpp"
#include "rules/count_reader.hpp"
#include "rules/digit_count.hpp"
#include "text/free_form.hpp"
#include "web/history_names.hpp"
#include "web/reply.hpp"

using namespace corvane;

// The count typed in the page, read as the console reads it; a comma or a
// slash before any digit keeps `previous`, the count read before (none
// when it is below 0: the console's count before any answer then).
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_count(const char* typed, std::int32_t previous) {
  input_stream in(std::string(typed) + "\n");
  std::int32_t count = previous < 0 ? count_before_any_answer : previous;
  web::reply answer;
  if (read_count(in, count) == read_outcome::failed) return answer.flag("ok", false).text("message", "Invalid value specified.").hand_over();
  answer.number("entered", count);
  if (count < min_digits) {
    // As the console's dialogue: the echo, and the prompt again, without a message.
    const std::string echo = entered_line(count);
    const std::string prompt = prompt_text();
    const std::string asked_again = echo.substr(echo.find_first_not_of(' ')) + " " + prompt.substr(0, prompt.size() - 1);
    return answer.flag("ok", false).text("message", asked_again).hand_over();
  }
  if (count > max_digits) return answer.flag("ok", false).text("message", too_large_line(max_digits)).hand_over();
  const word_counts counts = derive_counts(count);
  return answer.flag("ok", true)
      .number("digits", counts.accepted_digits)
      .number("workingWords", counts.working_words)
      .text("line", free_form({counts.accepted_digits, " has been accepted."}))
      .hand_over();
}

// The name as the history will hold it: its first 50 bytes of UTF-8, cut
// between characters, without trailing blanks; and whether it ends in the
// marker " [N copies]" of a rate line, which no name may: the history would
// read it back as a rate line of another name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_kept_name(const char* name) {
  const history_name kept = web::typed_name(name);
  // The marker is ASCII, so each byte as a unit finds it in any name.
  const std::string_view typed = name;
  const std::u16string units(typed.begin(), typed.end());
  return web::reply()
      .text("kept", display_name(kept))
      .flag("rateMarker", without_rate_marker(units).has_value())
      .hand_over();
}

// A name for this browser's environment, cut to 50 characters by the rules
// of `corvane --environment`: the system, the browser, "@", the logical
// processors and the memory.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_environment_name(const char* system, const char* browser,
                                                                    int logical_processors, double memory_gb) {
  const system::environment_facts facts{system, "", logical_processors, memory_gb};
  return web::hand_over(environment_name(facts, browser));
}
