// The text of a history file as the user's tools write it: plain bytes
// (ASCII or UTF-8, perhaps after a UTF-8 byte-order mark) or UTF-16 after
// its byte-order mark, as Windows PowerShell 5 writes it; lines ending in LF
// or in CR LF.  A run reads the name from the last line and appends its line
// in the same encoding and with the same line end, so that the file stays
// one text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int name_width = 50;

enum class history_encoding { bytes, utf16le, utf16be };

// The environment name of a history file and the form its new line takes.
struct history_name {
  history_encoding encoding = history_encoding::bytes;
  bool crlf = false;  // the file's last line end is CR LF (always so in UTF-16)
  // 50 code units, blank-padded: bytes of the file in a byte file, UTF-16
  // units in a UTF-16 one.  A UTF-8 character or a surrogate pair that the
  // 50th unit would split is left out whole.
  std::u16string units = std::u16string(name_width, u' ');
};

// Reads a history file block by block and keeps what its last line says.
class last_line_scanner {
 public:
  void feed(std::string_view bytes);
  history_name name() const;

 private:
  static constexpr std::size_t kept = 64;  // enough of a line to find its name

  void decide_encoding();
  void take_byte(char c);
  void take(char16_t unit);
  void end_line(bool by_line_end);

  std::string head_;  // the first bytes, until the encoding is known
  bool encoding_known_ = false;
  history_encoding encoding_ = history_encoding::bytes;
  int pending_byte_ = -1;  // the first byte of a UTF-16 unit
  std::u16string current_;  // the first units of the line being read
  std::size_t current_length_ = 0;
  char16_t previous_ = 0;  // the line's last unit so far
  std::u16string last_;  // the same of the last complete line
  bool crlf_ = false;
};

// The name as the console shows it: UTF-8, without its trailing blanks.
std::string display_name(const history_name& name);

// The name in full 50 units and the ASCII tail, with the file's line end,
// in the file's encoding.
std::string encoded_line(const history_name& name, std::string_view tail);

// The line end that must come first when a file ends in `last`, its last
// few bytes (all of them when the file is that short), or "" when the file
// ends with a line end or holds no text.
std::string separator_before_append(const history_name& name, std::string_view last);

// How many bytes separator_before_append wants to see.
inline constexpr std::size_t tail_bytes_needed = 4;

}  // namespace corvane
