/*
 * Tells a history's encoding from its first bytes and turns code units back into bytes, either in
 * the file's own form or as UTF-8 text. A byte file's units carry one byte each, so both
 * conversions give the same bytes for it.
 */
#include "history/encoding.hpp"

namespace corvane {
namespace {

// The branches give one to four bytes, six bits in each byte after the first: U+20AC becomes E2 82
// AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

encoding_mark sniff_encoding(std::string_view head) {
  if (head.starts_with(utf16le_mark)) return {history_encoding::utf16le, utf16le_mark.size()};
  if (head.starts_with(utf16be_mark)) return {history_encoding::utf16be, utf16be_mark.size()};
  if (head.starts_with(utf8_mark)) return {history_encoding::bytes, utf8_mark.size()};
  return {history_encoding::bytes, 0};
}

std::string encoded(std::u16string_view units, history_encoding encoding) {
  std::string out;
  out.reserve(units.size() * (is_utf16(encoding) ? 2 : 1));
  for (const char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    switch (encoding) {
      // The high half is dropped, so a unit above 0xFF would lose it here.
      case history_encoding::bytes: out += low; break;
      case history_encoding::utf16le: out += low, out += high; break;
      case history_encoding::utf16be: out += high, out += low; break;
    }
  }
  return out;
}

std::string utf8_text(std::u16string_view units, history_encoding encoding) {
  if (!is_utf16(encoding)) return encoded(units, encoding);
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // The bound comes before the look at the next unit: a high half at the very end counts as
    // unpaired.
    if (high_surrogate(u) && i + 1 < units.size() && low_surrogate(units[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      // Steps over the low half, which would otherwise add a U+FFFD of its own.
      ++i;
    } else if (high_surrogate(u) || low_surrogate(u)) {
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace corvane
