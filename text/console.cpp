/*
 * Sends lines to standard output and messages to standard error, taking down a standing status
 * line first. The state lasts for the whole process: whether a status line stands, which streams
 * are kept off, and the first failed write to standard output.
 */
#include "text/console.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "system/system.hpp"
#include "text/message_line.hpp"

namespace corvane {
namespace {

bool status_shown = false;
bool output_kept_off = false, error_kept_off = false;
std::optional<std::string> first_output_failure;

void write_output(std::string_view text) {
  if (output_kept_off) return;
  // Later writes are still tried after a failure, but the first reason stays: a second write that
  // succeeds does not clear it.
  if (auto written = system::write_text(system::stream::output, text); !written && !first_output_failure)
    first_output_failure = std::move(written).error().reason;
}

void clear_status() {
  if (!status_shown) return;
  system::erase_status();
  status_shown = false;
}

}  // namespace

void console_text(std::string_view text) {
  clear_status();
  write_output(text);
}

void console_line(std::string_view text) {
  clear_status();
  // Text and line end are joined first, so they go out in a single write.
  write_output(std::string(text) + '\n');
}

void error_message(std::string_view text) {
  clear_status();
  if (error_kept_off) return;
  // Standard error is the last place to tell of a failure: one of its own has none.
  static_cast<void>(system::write_text(system::stream::error, message_line(text) + '\n'));
}

void console_status(std::string_view text) {
  system::show_status(text);
  status_shown = true;
}

void keep_off(system::stream s) {
  if (s == system::stream::output) output_kept_off = true;
  if (s == system::stream::error) error_kept_off = true;
}

bool error_is_terminal() { return system::is_terminal(system::stream::error); }

std::optional<std::string> output_failure() { return first_output_failure; }

}  // namespace corvane
