/*
 * Builds the bytes of an append: a separator where the file's end needs one, and a line put
 * together as code units, then encoded whole.
 */
#include "history/appended_line.hpp"

namespace corvane {
namespace {

std::u16string line_end(const history_name& name) { return name.crlf ? u"\r\n" : u"\n"; }

}  // namespace

std::string encoded_line(const history_name& name, std::string_view tail) {
  std::u16string units = name.units;
  // Without the unsigned step a byte from 0x80 up could be sign-extended to 0xFFxx.
  for (const char c : tail) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return encoded(units + line_end(name), name.encoding);
}

std::string encoded_name_line(const history_name& name) {
  return encoded(std::u16string(without_trailing_blanks(name.units)) + line_end(name), name.encoding);
}

std::string separator_before_append(const history_name& name, std::string_view last, std::uint64_t file_size) {
  std::string separator, completed(last);
  if (is_utf16(name.encoding) && file_size % 2 == 1) {
    separator += '\0';  // the torn unit's missing byte: what follows is aligned again
    completed += '\0';
    ++file_size;
  }
  const std::uint64_t mark = is_utf16(name.encoding) ? 2 : (last == utf8_mark ? 3 : 0);
  // A little-endian file of 5 bytes ending in 0A: the zero byte makes it 6, ending in 0A 00, so no
  // further line end is added.
  if (file_size <= mark || completed.ends_with(encoded(u"\n", name.encoding))) return separator;
  return separator + encoded(line_end(name), name.encoding);
}

}  // namespace corvane
