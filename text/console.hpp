// The console: every line the program shows goes out here, on standard
// output, flushed at once so that progress shows in a pipe or a log.
#pragma once

#include <string_view>

namespace corvane {

// Writes text and a line end.
void console_line(std::string_view text);

// Writes text without a line end (the prompt).
void console_text(std::string_view text);

// Writes one line to standard error.
void error_line(std::string_view text);

}  // namespace corvane
