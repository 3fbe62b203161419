// The texts of a benchmark value: the tail of its history line and the line
// the console shows.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// What follows the 50-unit name in a history line: one blank and the value
// in its 15-character field.
std::string history_entry(float value);

// "Benchmark value for NAME is FIELD", for the name as display_name gives it.
std::string benchmark_line(std::string_view name, float value);

}  // namespace corvane
