#include "history/result_lines.hpp"

namespace corvane {
namespace {

// The value of a result line, from its first units and its whole length
// (without the line end); nothing for any other line.  The value's text,
// without the blanks around it, is left in `field`.
std::optional<double> result_value(std::u16string_view head, std::size_t length, std::string& field) {
  field.clear();
  if (length != head.size() || head.size() <= name_width + 1 || head[name_width] != u' ') return std::nullopt;
  char16_t all = 0;  // the units or'ed together: below 0x80 when all are ASCII
  for (const char16_t u : head.substr(name_width + 1)) {
    all |= u;
    field += static_cast<char>(u);
  }
  if (all >= 0x80) return std::nullopt;
  const std::string_view kept = blank_trimmed(field);
  const auto first = static_cast<std::size_t>(kept.data() - field.data());
  field.resize(first + kept.size());
  field.erase(0, first);
  return field_value(field);
}

}  // namespace

void result_line_reader::take_line(void* context, const decoded_line& line) {
  auto& reader = *static_cast<result_line_reader*>(context);
  result_line& result = reader.line_;  // reused, so that its strings keep their room
  const auto value = result_value(line.head, line.length, result.field);
  result.is_result = value.has_value();
  result.value = value.value_or(0);
  result.name.clear();
  if (value) {
    const std::u16string_view name = without_trailing_blanks(line.head.substr(0, name_width));
    if (reader.lines_.encoding() == history_encoding::bytes) {
      result.name.resize(name.size());
      for (std::size_t i = 0; i < name.size(); ++i) result.name[i] = static_cast<char>(name[i]);
    } else {
      result.name = utf8_text(name, reader.lines_.encoding());
    }
  } else {
    result.field.clear();
  }
  reader.each_(reader.context_, result);
}

}  // namespace corvane
