#include "text/utf8.hpp"

namespace corvane {
namespace {

// A lead byte's sequence length and the bounds of the second byte, which
// rule out overlong forms, surrogates and code points beyond U+10FFFF; a
// later byte is any continuation byte.
struct lead {
  std::size_t length;  // 0: no lead byte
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

}  // namespace

utf8_character utf8_character_at(std::string_view text, std::size_t at, utf8_policy policy) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return {first, 1, true};
  const lead l = lead_of(first);
  char32_t c = first & (0x7F >> l.length);
  std::size_t taken = 1;  // the bytes that start a sequence so far
  for (; taken < l.length && at + taken < text.size(); ++taken) {
    const auto next = static_cast<unsigned char>(text[at + taken]);
    const bool fits = taken == 1 ? next >= l.low && next <= l.high : (next & 0xC0) == 0x80;
    if (!fits) break;
    c = (c << 6) | (next & 0x3F);
  }
  if (l.length > 0 && taken == l.length) return {c, taken, true};
  return {0xFFFD, policy == utf8_policy::replacement_per_subpart ? taken : 1, false};
}

std::size_t utf8_cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text.size();
  std::size_t at = 0;
  while (at < bytes) {
    const std::size_t next = at + utf8_character_at(text, at, utf8_policy::replacement_per_subpart).length;
    if (next > bytes) break;
    at = next;
  }
  return at;
}

}  // namespace corvane
