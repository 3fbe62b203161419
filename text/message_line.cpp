#include "text/message_line.hpp"

#include <algorithm>

#include "text/terminal_text.hpp"

namespace corvane {
namespace {

// The one place that names the program on a message.
constexpr std::string_view program_name = "corvane";

}  // namespace

std::string message_line(std::string_view text) {
  std::string lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines += std::string(program_name) + ": " + terminal_text(text.substr(start, end - start));
    if (end == text.size()) return lines;
    lines += '\n';
    start = end + 1;
  }
}

}  // namespace corvane
