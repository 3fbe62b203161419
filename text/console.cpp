#include "text/console.hpp"

#include <cstdio>

namespace corvane {
namespace {

bool status_shown = false;

// Blanks the terminal line from the cursor to its end.
constexpr std::string_view erase_to_line_end = "\033[K";

void clear_status() {
  if (!status_shown) return;
  std::fputc('\r', stderr);
  std::fwrite(erase_to_line_end.data(), 1, erase_to_line_end.size(), stderr);
  std::fflush(stderr);
  status_shown = false;
}

}  // namespace

void console_text(std::string_view text) {
  clear_status();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void console_line(std::string_view text) {
  clear_status();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void error_line(std::string_view text) {
  clear_status();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void console_status(std::string_view text) {
  std::fputc('\r', stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fwrite(erase_to_line_end.data(), 1, erase_to_line_end.size(), stderr);
  std::fflush(stderr);
  status_shown = true;
}

}  // namespace corvane
