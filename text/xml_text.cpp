/*
 * Escapes a text for XML in one pass over the bytes that terminal_text returns, so the ampersand
 * that begins a reference is not escaped again.
 */
#include "text/xml_text.hpp"

#include "text/terminal_text.hpp"

namespace corvane {

std::string xml_text(std::string_view text) {
  const std::string shown = terminal_text(text);
  std::string escaped;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    if (c == '\xEF' && i + 2 < shown.size() && shown[i + 1] == '\xBF' && (shown[i + 2] == '\xBE' || shown[i + 2] == '\xBF')) {
      escaped += "\xEF\xBF\xBD";
      // With the loop's own ++i this passes all three bytes of the sequence.
      i += 2;
      continue;
    }
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace corvane
