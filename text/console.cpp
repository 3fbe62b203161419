#include "text/console.hpp"

#include <cstdio>

namespace corvane {
namespace {

bool status_shown = false;

// Back to the start of the status line, and the rest of it blanked.
constexpr std::string_view clear_to_line_end = "\r\033[K";

void clear_status() {
  if (!status_shown) return;
  std::fwrite(clear_to_line_end.data(), 1, clear_to_line_end.size(), stderr);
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
  std::fwrite("\033[K", 1, 3, stderr);
  std::fflush(stderr);
  status_shown = true;
}

}  // namespace corvane
