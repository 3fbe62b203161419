#include "history/history_text.hpp"

#include <algorithm>

namespace corvane {
namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

bool is_utf16(history_encoding e) { return e != history_encoding::bytes; }

bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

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

// UTF-16 units as UTF-8; a surrogate without its partner shows as U+FFFD.
std::string utf8_of(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (high_surrogate(u) && i + 1 < units.size() && low_surrogate(units[i + 1])) {
      append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (high_surrogate(u) || low_surrogate(u)) {
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

std::string encoded(std::u16string_view units, history_encoding encoding) {
  std::string out;
  for (const char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    switch (encoding) {
      case history_encoding::bytes: out += low; break;
      case history_encoding::utf16le: out += low, out += high; break;
      case history_encoding::utf16be: out += high, out += low; break;
    }
  }
  return out;
}

std::u16string line_end(const history_name& name) { return name.crlf ? u"\r\n" : u"\n"; }

}  // namespace

void last_line_scanner::feed(std::string_view bytes) {
  if (!encoding_known_) {
    const std::size_t taken = std::min(bytes.size(), 3 - head_.size());
    head_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (head_.size() < 3) return;
    decide_encoding();
  }
  for (const char c : bytes) take_byte(c);
}

void last_line_scanner::decide_encoding() {
  encoding_known_ = true;
  std::string_view rest = head_;
  if (rest.starts_with(utf16le_mark)) {
    encoding_ = history_encoding::utf16le;
    rest.remove_prefix(utf16le_mark.size());
  } else if (rest.starts_with(utf16be_mark)) {
    encoding_ = history_encoding::utf16be;
    rest.remove_prefix(utf16be_mark.size());
  } else if (rest.starts_with(utf8_mark)) {
    rest.remove_prefix(utf8_mark.size());
  }
  for (const char c : rest) take_byte(c);
}

void last_line_scanner::take_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (encoding_ == history_encoding::bytes) return take(byte);
  if (pending_byte_ < 0) {
    pending_byte_ = byte;
    return;
  }
  const auto first = static_cast<unsigned>(pending_byte_);
  pending_byte_ = -1;
  take(static_cast<char16_t>(encoding_ == history_encoding::utf16le ? first | (byte << 8) : (first << 8) | byte));
}

void last_line_scanner::take(char16_t unit) {
  if (unit == u'\n') return end_line(true);
  if (current_.size() < kept) current_ += unit;
  previous_ = unit;
  ++current_length_;
}

void last_line_scanner::end_line(bool by_line_end) {
  std::u16string line = current_;
  const bool after_cr = current_length_ > 0 && previous_ == u'\r';
  if (after_cr && current_length_ <= kept) line.pop_back();
  if (by_line_end) crlf_ = after_cr;
  last_ = line;
  current_.clear();
  current_length_ = 0;
  previous_ = 0;
}

history_name last_line_scanner::name() const {
  last_line_scanner copy = *this;
  if (!copy.encoding_known_) copy.decide_encoding();
  if (copy.current_length_ > 0) copy.end_line(false);  // a last line without its line end

  history_name name;
  name.encoding = copy.encoding_;
  name.crlf = is_utf16(copy.encoding_) || copy.crlf_;
  std::u16string units = copy.last_;
  if (units.size() > name_width) {
    std::size_t cut = name_width;
    if (is_utf16(copy.encoding_)) {
      if (high_surrogate(units[cut - 1])) --cut;
    } else {
      while (cut > name_width - 3 && (units[cut] & 0xC0) == 0x80) --cut;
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
  return is_utf16(name.encoding) ? utf8_of(kept) : encoded(kept, history_encoding::bytes);
}

std::string encoded_line(const history_name& name, std::string_view tail) {
  std::u16string units = name.units;
  for (const char c : tail) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return encoded(units + line_end(name), name.encoding);
}

std::string separator_before_append(const history_name& name, std::string_view last) {
  const std::string newline = encoded(u"\n", name.encoding);
  const std::size_t mark = is_utf16(name.encoding) ? 2 : (last == utf8_mark ? 3 : 0);
  if (last.size() <= mark || last.ends_with(newline)) return "";
  return encoded(line_end(name), name.encoding);
}

}  // namespace corvane
