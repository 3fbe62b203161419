// The layout of the line a run appends to a history: the environment's
// name in a field of name_width code units, one blank, and the benchmark
// value in its general real field.  Every reader and writer of history
// lines counts on these widths.
#pragma once

#include <cstddef>

#include "text/general_real_field.hpp"

namespace corvane {

inline constexpr std::size_t name_width = 50;

// What follows the name field: the blank and the value field.
inline constexpr std::size_t entry_width = 1 + value_field.width;

// A whole appended line, without its line end: 66 units.
inline constexpr std::size_t appended_line_width = name_width + entry_width;

}  // namespace corvane
