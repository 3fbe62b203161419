/*
 * Takes a history's last line as its name and builds the bytes that append a new line under it.
 * The scanner's handler overwrites last_ with the line it gets, and name() cuts or pads that to 50
 * units. The result carries the encoding and line end that the separator and the new line after it
 * both use.
 */
#include "history/history_text.hpp"

namespace corvane {
namespace {

bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool continuation_byte(char16_t u) { return (u & 0xC0) == 0x80; }

std::u16string line_end(const history_name& name) { return name.crlf ? u"\r\n" : u"\n"; }

}  // namespace

void last_line_scanner::keep_last(void* scanner, const history_line& line) {
  static_cast<last_line_scanner*>(scanner)->last_.assign(line.head);
}

history_name last_line_scanner::name() {
  lines_.finish();
  history_name name;
  name.encoding = lines_.encoding();
  name.crlf = lines_.saw_line_end() ? lines_.last_line_end_crlf() : is_utf16(name.encoding);
  std::u16string units = last_;
  if (units.size() > name_width) {
    std::size_t cut = name_width;
    // The cut steps back to a character's first unit: a three-byte character at units 48 to 50
    // moves it from 50 to 48, and blanks fill the gap.
    if (is_utf16(name.encoding)) {
      if (high_surrogate(units[cut - 1])) --cut;
    } else {
      while (cut > name_width - 3 && continuation_byte(units[cut])) --cut;
    }
    units.resize(cut);
  }
  units.resize(name_width, u' ');
  name.units = units;
  return name;
}

std::string display_name(const history_name& name) {
  const std::size_t end = name.units.find_last_not_of(u' ');
  const std::u16string_view kept = std::u16string_view(name.units).substr(0, end == std::u16string::npos ? 0 : end + 1);
  return utf8_text(kept, name.encoding);
}

std::string encoded_line(const history_name& name, std::string_view tail) {
  std::u16string units = name.units;
  for (const char c : tail) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return encoded(units + line_end(name), name.encoding);
}

std::string separator_before_append(const history_name& name, std::string_view last, std::uint64_t file_size) {
  std::string separator, completed(last);
  if (is_utf16(name.encoding) && file_size % 2 == 1) {
    separator += '\0';  // the torn unit's missing byte: what follows is aligned again
    // A little-endian file torn after 0A now ends in 0A 00, a whole line end, so the zero byte
    // alone is returned.
    completed += '\0';
    ++file_size;
  }
  // A longer file's tail has four bytes, so it equals the UTF-8 mark only when the mark is the
  // whole file.
  const std::uint64_t mark = is_utf16(name.encoding) ? 2 : (last == utf8_mark ? 3 : 0);
  if (file_size <= mark || completed.ends_with(encoded(u"\n", name.encoding))) return separator;
  return separator + encoded(line_end(name), name.encoding);
}

}  // namespace corvane
