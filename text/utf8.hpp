// UTF-8 read one character at a time, for every text that takes bytes from
// outside: the well-formed sequences of RFC 3629 are characters, and what
// stands for the bytes that are none depends on the reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// What stands for bytes that are no UTF-8 (a lone continuation byte, a
// sequence cut short, an overlong form, a surrogate, a code point beyond
// U+10FFFF, a byte that never starts a sequence).
enum class utf8_policy {
  // One U+FFFD for each longest start of a sequence that cannot be
  // completed (Unicode's "maximal subpart"; Python reads bytes so): what a
  // terminal shows.
  replacement_per_subpart,
  // One U+FFFD for each byte that starts no well-formed sequence: the JSON
  // the page parses, and the columns that text takes.
  replacement_per_byte,
};

struct utf8_character {
  char32_t code_point;  // U+FFFD where the bytes are no UTF-8
  std::size_t length;   // the bytes it takes, 1 to 4
  bool well_formed;     // false: code_point stands for `length` bytes
};

inline constexpr std::string_view utf8_replacement = "\xEF\xBF\xBD";

// The character that starts at text[at], at < text.size(); nothing past the
// end of `text` is read.
utf8_character utf8_character_at(std::string_view text, std::size_t at, utf8_policy policy);

// The length of the longest start of `text` of at most `bytes` bytes that
// ends between two characters read by replacement_per_subpart: a character
// that the cut would split is left out whole, so at most three bytes go
// before `bytes`.
std::size_t utf8_cut(std::string_view text, std::size_t bytes);

}  // namespace corvane
