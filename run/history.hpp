// The benchmark history "corvane.dat": a run of at least one second appends
// its benchmark value under the environment name copied from the last line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int name_width = 50;

// True when a run of this duration updates the history (a NaN does not).
bool history_due(float run_duration);

// accepted digits² × 0.0006 / duration, in binary32, in this order.
float benchmark_value(std::int32_t accepted_digits, float run_duration);

// The console line and the history line (without its line end).
std::string benchmark_line(std::string_view name, float value);
std::string history_line(std::string_view name, float value);

// Reads a history file block by block and keeps the environment name: the
// first 50 bytes of its last line, blank-padded.  A CR of a CR LF line end
// and a byte-order mark at the start of the file are not part of a line, and
// a UTF-8 character that the 50th byte would split is left out whole.
class last_line_scanner {
 public:
  void feed(std::string_view bytes);
  std::string environment_name() const;

 private:
  static constexpr std::size_t kept = 64;  // enough of a line to find its name

  void end_line();

  std::string current_;  // the first bytes of the line being read
  std::size_t current_length_ = 0;
  std::string last_;  // the same of the last complete line
  bool first_line_ = true;
};

// The closing step: the short-run notice, or the history update.  Returns
// only when the run ends with status 0.
void update_history(std::int32_t accepted_digits, float run_duration);

}  // namespace corvane
