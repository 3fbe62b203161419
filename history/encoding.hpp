// The encodings a history file comes in: plain bytes (ASCII or UTF-8,
// perhaps after a UTF-8 byte-order mark), or UTF-16 after its byte-order
// mark, as Windows PowerShell 5 writes it.  Text is held as code units:
// bytes of the file in a byte file, UTF-16 units in a UTF-16 one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

enum class history_encoding { bytes, utf16le, utf16be };

inline bool is_utf16(history_encoding e) { return e != history_encoding::bytes; }

// The halves of a UTF-16 surrogate pair.
inline bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

inline constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
inline constexpr std::string_view utf16le_mark = "\xFF\xFE";
inline constexpr std::string_view utf16be_mark = "\xFE\xFF";

// The bytes at a file's start that tell its encoding: the longest mark.
inline constexpr std::size_t encoding_head_size = utf8_mark.size();

// A file's encoding and the size of the mark it starts with.
struct encoding_mark {
  history_encoding encoding;
  std::size_t size;
};

// The encoding that the first bytes of a file tell (its first
// encoding_head_size bytes, or all of a shorter file): plain bytes, with
// or without a UTF-8 mark, where no UTF-16 mark stands.
encoding_mark sniff_encoding(std::string_view head);

// The UTF-16 unit of two bytes of a UTF-16 file, in the file's order.
inline char16_t utf16_unit(unsigned char first, unsigned char second, history_encoding encoding) {
  return static_cast<char16_t>(encoding == history_encoding::utf16le ? first | second << 8 : first << 8 | second);
}

// The units without the blanks at their end.
inline std::u16string_view without_trailing_blanks(std::u16string_view units) {
  std::size_t end = units.size();
  while (end > 0 && units[end - 1] == u' ') --end;
  return units.substr(0, end);
}

// Code units as the file's bytes.
std::string encoded(std::u16string_view units, history_encoding encoding);

// Code units as UTF-8 text: a byte file's bytes as they stand, UTF-16 as
// UTF-8, a surrogate without its partner as U+FFFD.
std::string utf8_text(std::u16string_view units, history_encoding encoding);

}  // namespace corvane
