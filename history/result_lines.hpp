// The result lines of a history file, for reading a history back: a line
// is a result when its 50-unit name field is followed by one blank and a
// benchmark value in a general real field (fixed or exponent form).  Name
// lines, blank lines, notes and a field of asterisks are no results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/history_lines.hpp"
#include "text/general_real_field.hpp"

namespace corvane {

struct result_line {
  bool is_result = false;
  std::string name;   // the name field as UTF-8, without its trailing blanks
  std::string field;  // the value as the file writes it, without the blanks around it
  double value = 0;
};

// The value of a result line, from its first units and its whole length
// (without the line end); nothing for any other line.  The value's text,
// without the blanks around it, is left in `field`.
std::optional<double> result_value(std::u16string_view head, std::size_t length, std::string& field);

// Reads a history file block by block and hands over every line, in order.
class result_line_reader {
 public:
  using handler = void (*)(void* context, const result_line& line);

  result_line_reader(handler each, void* context) : lines_(kept, take_line, this), each_(each), context_(context) {}
  result_line_reader(const result_line_reader&) = delete;
  result_line_reader& operator=(const result_line_reader&) = delete;

  void feed(std::string_view bytes) { lines_.feed(bytes); }
  void finish() { lines_.finish(); }

 private:
  // The name field, the blank and a field with room for blanks around it;
  // a longer line is no result.
  static constexpr std::size_t kept = 50 + 1 + 48;
  static void take_line(void* reader, const history_line& line);

  history_lines lines_;
  handler each_;
  void* context_;
  result_line line_;
};

}  // namespace corvane
