// The text of a benchmark value in the history: the tail of its line.
#pragma once

#include <string>

namespace corvane {

// What follows the 50-unit name in a history line: one blank and the value
// in its 15-character field.
std::string history_entry(float value);

}  // namespace corvane
