#include "history/history_name.hpp"

#include "history/rate_marker.hpp"
#include "text/utf8.hpp"

namespace corvane {
namespace {

// The first `width` units of a name, or fewer where the cut would split a
// UTF-8 character or a surrogate pair, blank-padded to 50.
std::u16string cut_name(std::u16string units, std::size_t width, history_encoding encoding) {
  if (units.size() > width) {
    std::size_t cut = width;
    if (is_utf16(encoding)) {
      if (cut > 0 && high_surrogate(units[cut - 1]) && low_surrogate(units[cut])) --cut;
    } else {
      cut = utf8_cut(encoded(units, encoding), width);
    }
    units.resize(cut);
  }
  units.resize(name_width, u' ');
  return units;
}

// The name field ends in a rate marker, whatever follows it: a value that a
// crash cut short, NUL debris, or nothing.
bool is_rate_line(std::u16string_view head) { return without_rate_marker(head.substr(0, name_width)).has_value(); }

// The units a value field and the blanks around it are made of.
bool value_unit(char16_t u) { return u == u' ' || u == u'.' || u == u'E' || u == u'+' || u == u'-' || u == u'*' || (u >= u'0' && u <= u'9'); }

// Whether `line` is the start of `pattern` (the name field and the blank
// after it, where '#' stands for any digit), then the start of a value.  In
// UTF-16 the last unit may be one that was torn and completed with a zero
// byte: its low byte alone (little-endian) or its high byte alone.
bool starts_like(std::u16string_view line, std::u16string_view pattern, bool utf16) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t u = line[i];
    if (i >= pattern.size()) {
      if (!value_unit(u)) return false;
      continue;
    }
    const char16_t p = pattern[i];
    if (p == u'#' ? u >= u'0' && u <= u'9' : u == p) continue;
    const bool torn = utf16 && i + 1 == line.size() && p != u'#' && (u == (p & 0x00FF) || u == (p & 0xFF00));
    if (!torn) return false;
  }
  return true;
}

// Whether a line is a part of the line a run appends under `name`, short of
// its end: what a failed append leaves when it cannot be cut back.  A run
// appends the name field (plain, or marked for copies: the digits of the
// count are not known), one blank and a 15-unit field.  A line that ended
// counts only where it reaches past the name's own text: one no longer is
// a shorter name that the user wrote (a run that ends such a part writes the
// name again after it), while the last line, still open, is a part however
// short it is.
bool torn_append(const decoded_line& decoded, const std::u16string& name, history_encoding encoding) {
  std::u16string_view line = decoded.head;
  if (decoded.length == 0 || decoded.length >= appended_line_width || line.size() != decoded.length) return false;
  const bool utf16 = is_utf16(encoding);
  // A big-endian unit torn after its zero high byte is completed as NUL.
  if (utf16 && line.back() == u'\0') line.remove_suffix(1);
  const auto part_of = [&](std::u16string_view pattern) {
    return (!decoded.ended || line.size() > without_trailing_blanks(pattern.substr(0, name_width)).size()) &&
           starts_like(line, pattern, utf16);
  };
  if (part_of(name + u' ')) return true;
  const std::u16string trimmed(without_trailing_blanks(name));
  for (std::size_t digits = 1; digits <= 10; ++digits) {
    std::u16string pattern(without_trailing_blanks(cut_name(trimmed, name_width - rate_marker_width(digits), encoding)));
    pattern += rate_marker_pattern(digits);
    pattern.resize(name_width, u' ');
    if (part_of(pattern + u' ')) return true;
  }
  return false;
}

}  // namespace

std::u16string last_line_scanner::name_so_far() const {
  const std::u16string& source = name_line_seen_ || last_rate_.empty() ? last_ : *without_rate_marker(last_rate_);
  return cut_name(source, name_width, lines_.encoding());
}

void last_line_scanner::keep_last(void* context, const decoded_line& line) {
  auto& scanner = *static_cast<last_line_scanner*>(context);
  if (is_rate_line(line.head)) {
    scanner.last_rate_.assign(line.head.substr(0, name_width));
    return;
  }
  if (line.length >= appended_line_width) scanner.settled_ = true;
  if (const std::u16string name = scanner.name_so_far();
      torn_append(line, name, scanner.lines_.encoding())) {
    scanner.last_ = name;  // the run that left it had this name
  } else {
    scanner.last_.assign(line.head);
  }
  scanner.name_line_seen_ = true;
}

history_name last_line_scanner::name() {
  lines_.finish();
  history_name name;
  name.encoding = lines_.encoding();
  name.crlf = lines_.saw_line_end() ? lines_.last_line_end_crlf() : is_utf16(name.encoding);
  name.units = name_so_far();
  return name;
}

history_name rate_name(const history_name& name, std::int32_t copies) {
  const std::u16string marker = rate_marker(copies);
  history_name rate = name;
  std::u16string units = cut_name(std::u16string(without_trailing_blanks(name.units)), name_width - marker.size(), name.encoding);
  rate.units = std::u16string(without_trailing_blanks(units)) + marker;
  rate.units.resize(name_width, u' ');
  return rate;
}

std::optional<std::u16string> without_rate_marker(std::u16string_view field) {
  std::u16string_view name = field;
  while (!name.empty() && (name.back() == u' ' || name.back() == u'\0')) name.remove_suffix(1);
  const auto marked = split_rate_marker(name);
  if (!marked) return std::nullopt;
  std::u16string units(marked->name);
  units.resize(name_width, u' ');
  return units;
}

std::string display_name(const history_name& name) {
  return utf8_text(without_trailing_blanks(name.units), name.encoding);
}

}  // namespace corvane
