#include "text/console.hpp"

#include <string>

#include "system/system.hpp"

namespace corvane {
namespace {

bool status_shown = false;

void clear_status() {
  if (!status_shown) return;
  system::erase_status();
  status_shown = false;
}

}  // namespace

void console_text(std::string_view text) {
  clear_status();
  system::write_text(system::stream::output, text);
}

void console_line(std::string_view text) {
  clear_status();
  system::write_text(system::stream::output, std::string(text) + '\n');
}

void error_line(std::string_view text) {
  clear_status();
  system::write_text(system::stream::error, std::string(text) + '\n');
}

void console_status(std::string_view text) {
  system::show_status(text);
  status_shown = true;
}

bool error_is_terminal() { return system::is_terminal(system::stream::error); }

}  // namespace corvane
