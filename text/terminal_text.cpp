#include "text/terminal_text.hpp"

namespace corvane {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bounds of a sequence's second byte, which rule out overlong forms,
// surrogates and code points beyond U+10FFFF; the later bytes are any
// continuation byte.
struct lead {
  int length;  // 0: no lead byte
  unsigned char low, high;
};

lead lead_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool bidi_control(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// What stands for a control character; a tab may stay.
struct control_rule {
  std::string_view instead;
  bool tab_stays;
};

std::string shown_text(std::string_view text, control_rule rule) {
  auto replaced_control = [&](char32_t c) { return control(c) && !(c == '\t' && rule.tab_stays); };
  std::string shown;
  shown.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (replaced_control(byte))
        shown += rule.instead;
      else
        shown += text[i];
      ++i;
      continue;
    }
    const lead l = lead_of(byte);
    char32_t c = byte & (0x7F >> l.length);
    std::size_t length = 1;
    bool whole = l.length > 0;
    for (; whole && length < static_cast<std::size_t>(l.length); ++length) {
      if (i + length == text.size()) {
        whole = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + length]);
      const bool fits = length == 1 ? next >= l.low && next <= l.high : continuation(next);
      if (!fits) {
        whole = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole || bidi_control(c))
      shown += replacement;
    else if (replaced_control(c))
      shown += rule.instead;
    else
      shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

}  // namespace

std::string terminal_text(std::string_view text) { return shown_text(text, {replacement, true}); }

std::string table_cell_text(std::string_view text) { return shown_text(text, {replacement, false}); }

std::string control_free_text(std::string_view text) { return shown_text(text, {" ", false}); }

}  // namespace corvane
