// The console: every line the program shows goes out here, on standard
// output, written at once so that progress shows in a pipe or a log.  A
// status line may stand on standard error while a terminal shows it; it is
// cleared before anything else is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/system.hpp"
#include "text/message_line.hpp"

namespace corvane {

// Writes text and a line end.
void console_line(std::string_view text);

// Writes text without a line end (the prompt).
void console_text(std::string_view text);

// Writes message_line(text) and a line end to standard error.
void error_message(std::string_view text);

// Shows text as the self-updating status line on standard error, in place
// of the one shown before.
void console_status(std::string_view text);

// Whether standard error is a terminal, which can show the status line.
bool error_is_terminal();

// Writes nothing more to standard output or standard error: it is one of
// the program's files, which a line would change.
void keep_off(system::stream s);

// Why a write to standard output failed, the first time one did; nothing
// while every line got there.  The program goes on, and tells at its end.
std::optional<std::string> output_failure();

}  // namespace corvane
