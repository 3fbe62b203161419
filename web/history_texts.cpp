// corvane.dat as the page keeps it in the browser: the text a run appends,
// the name a run copies, and the history as the page shows it, each by the
// history's own rules.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>

#include "history/appended_line.hpp"
#include "history/history_name.hpp"
#include "history/value_texts.hpp"
#include "text/terminal_text.hpp"
#include "web/history_names.hpp"
#include "web/reply.hpp"

using namespace corvane;

// The text to append to `history` (corvane.dat as it stands in the
// browser) for a run's recorded value (as corvane_closing gave it): a line
// with `name` first when the history's last name is another, then the
// result line under that name, marked for `copies`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_append(const char* history, std::uint32_t history_size,
                                                                  const char* name, std::int32_t copies, double value) {
  std::string text(web::bytes_of(history, history_size));
  std::string appended;
  const auto append = [&](const std::string& line) {
    const history_name current = web::last_name(text);
    const std::string_view last = text.size() < tail_bytes_needed ? std::string_view(text)
                                                                  : std::string_view(text).substr(text.size() - tail_bytes_needed);
    const std::string piece = separator_before_append(current, last, text.size()) + line;
    text += piece;
    appended += piece;
  };
  if (display_name(web::last_name(text)) != display_name(web::typed_name(name))) append(std::string(name) + "\n");
  const history_name environment = web::last_name(text);
  const history_name entry_name = copies == 1 ? environment : rate_name(environment, copies);
  append(encoded_line(entry_name, history_entry(static_cast<float>(value))));  // a binary32 value, handed over exactly
  return web::reply().text("appended", appended).hand_over();
}

// The environment name that a run copies from `history` (corvane.dat as it
// stands in the browser), as the console shows it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_name(const char* history, std::uint32_t history_size) {
  return web::hand_over(display_name(web::last_name(web::bytes_of(history, history_size))));
}

// The history as the page shows it: each line as the report shows a name,
// so that a bidi control or a terminal control in one stands as U+FFFD and
// reorders nothing after it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_view(const char* history, std::uint32_t history_size) {
  const std::string_view text = web::bytes_of(history, history_size);
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);  // a CR LF line end is a line end, not a control
    shown += terminal_text(line);
    if (end < text.size()) shown += '\n';
    at = end + 1;
  }
  return web::hand_over(shown);
}
