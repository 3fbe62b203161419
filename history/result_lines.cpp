#include "history/result_lines.hpp"

#include <charconv>

#include "history/history_text.hpp"

namespace corvane {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// [-] digits . digits [E sign digits], with at least one digit before the
// exponent: the fixed and the exponent form of a general real field.
bool general_real_form(std::string_view s) {
  std::size_t i = 0, digits = 0;
  if (i < s.size() && s[i] == '-') ++i;
  for (; i < s.size() && digit(s[i]); ++i) ++digits;
  if (i == s.size() || s[i] != '.') return false;
  for (++i; i < s.size() && digit(s[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'E' || i + 2 >= s.size() || (s[i + 1] != '+' && s[i + 1] != '-')) return false;
  for (i += 2; i < s.size(); ++i)
    if (!digit(s[i])) return false;
  return true;
}

}  // namespace

std::optional<double> field_value(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  field = field.substr(first, field.find_last_not_of(' ') - first + 1);
  if (!general_real_form(field)) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

void result_line_reader::take_line(void* context, const history_line& line) {
  auto& reader = *static_cast<result_line_reader*>(context);
  result_line& result = reader.line_;  // reused, so that its strings keep their room
  result.is_result = false;
  const std::u16string_view units = line.head;
  if (line.length == units.size() && units.size() > name_width + 1 && units[name_width] == u' ') {
    char field[kept];
    std::size_t length = 0;
    char16_t all = 0;  // the units or'ed together: below 0x80 when all are ASCII
    for (std::size_t i = name_width + 1; i < units.size(); ++i) {
      all |= units[i];
      field[length++] = static_cast<char>(units[i]);
    }
    const std::string_view text(field, length);
    if (const auto value = all < 0x80 ? field_value(text) : std::nullopt) {
      std::size_t end = name_width;
      while (end > 0 && units[end - 1] == u' ') --end;
      const std::u16string_view name = units.substr(0, end);
      result.is_result = true;
      if (reader.lines_.encoding() == history_encoding::bytes) {
        result.name.resize(end);
        for (std::size_t i = 0; i < end; ++i) result.name[i] = static_cast<char>(name[i]);
      } else {
        result.name = utf8_text(name, reader.lines_.encoding());
      }
      const std::size_t first = text.find_first_not_of(' ');
      result.field.assign(text.substr(first, text.find_last_not_of(' ') - first + 1));
      result.value = *value;
    }
  }
  if (!result.is_result) {
    result.name.clear();
    result.field.clear();
    result.value = 0;
  }
  reader.each_(reader.context_, result);
}

}  // namespace corvane
