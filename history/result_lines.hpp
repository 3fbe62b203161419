// The result lines of a history file, for reading a history back: a line
// is a result when its 50-unit name field is followed by one blank and a
// benchmark value in a general real field (fixed or exponent form).  Name
// lines, blank lines, notes and a field of asterisks are no results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/line_decoder.hpp"
#include "history/line_layout.hpp"
#include "text/general_real_field.hpp"

namespace corvane {

struct result_line {
  bool is_result = false;
  std::string name;   // the name field as UTF-8, without its trailing blanks
  std::string field;  // the value as the file writes it, without the blanks around it
  double value = 0;
};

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
  // The name field, the blank and room for a value field with blanks
  // around it, as a hand or another tool may align it: three times the
  // room of the widest field the program writes.  A longer line is no result.
  static constexpr std::size_t value_room = 48;
  static constexpr std::size_t kept = name_width + 1 + value_room;
  static void take_line(void* reader, const decoded_line& line);

  line_decoder lines_;
  handler each_;
  void* context_;
  result_line line_;
};

}  // namespace corvane
