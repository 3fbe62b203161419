/*
 * Turns raw text into Markdown source in one pass over what terminal_text returns. That call
 * replaces line breaks too, so only the start of the text can open a block. Those block marks are
 * escaped first, and the loop resumes after them, so none is escaped twice.
 */
#include "text/markdown_text.hpp"

#include "text/terminal_text.hpp"

namespace corvane {
namespace {

bool is_www_dot(std::string_view text, std::size_t i) {
  return text[i] == '.' && i >= 3 && (text[i - 3] | 0x20) == 'w' && (text[i - 2] | 0x20) == 'w' &&
         (text[i - 1] | 0x20) == 'w';
}

// "GH-123" links to an issue on a common host.
bool is_issue_reference(std::string_view text, std::size_t i) {
  return text[i] == '-' && i >= 2 && (text[i - 2] | 0x20) == 'g' && (text[i - 1] | 0x20) == 'h' &&
         i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
}

// The escaped marks of a block at a line's start, and the place after them.
std::size_t escape_block_start(const std::string& text, std::string& out) {
  const std::size_t digits = text.find_first_not_of("0123456789");
  // "12. x" becomes "12\. x": the backslash goes before the point, since before a digit it would
  // show.
  if (digits != std::string::npos && digits > 0 && (text[digits] == '.' || text[digits] == ')')) {
    out = text.substr(0, digits) + '\\' + text[digits];
    return digits + 1;
  }
  // '#' and '>' are left to the loop, which escapes them anywhere.
  if (!text.empty() && std::string_view("-+=").find(text[0]) != std::string_view::npos) {
    out = {'\\', text[0]};
    return 1;
  }
  return 0;
}

}  // namespace

std::string markdown_text(std::string_view raw, bool line_start) {
  const std::string text = terminal_text(raw);
  std::string out;
  std::size_t i = line_start ? escape_block_start(text, out) : 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_www_dot(text, i) || std::string_view("\\`*_[]()!~<>&|#:$").find(c) != std::string_view::npos) out += '\\';
    // The empty comment goes in before the '-', right after "GH".
    if (is_issue_reference(text, i)) out += "<!---->";
    out += c;
    if (c == '@') out += "<!---->";
  }
  return out;
}

std::string markdown_cell(std::string_view text) {
  const std::string cell = markdown_text(text, false);
  return cell.empty() ? " " : cell;
}

}  // namespace corvane
