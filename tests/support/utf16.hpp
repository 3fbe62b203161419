// UTF-16 text as the bytes of a file, as Windows tools write it.
#pragma once

#include <string>
#include <string_view>

namespace corvane::test {

// The bytes of UTF-16 units, little-endian or big-endian, without a mark.
inline std::string utf16_bytes(std::u16string_view text, bool little = true) {
  std::string bytes;
  for (const char16_t u : text) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// The same after the byte-order mark, as a whole file starts.
inline std::string utf16_file(std::u16string_view text, bool little = true) {
  return (little ? "\xFF\xFE" : "\xFE\xFF") + utf16_bytes(text, little);
}

}  // namespace corvane::test
