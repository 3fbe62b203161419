// The digit count a run accepts: from 4 to 256000, the count that stands
// before any answer, the prompt, and the line for a count too large.
#pragma once

#include <cstdint>
#include <string>

#include "engine/machin.hpp"  // max_digits

namespace corvane {

inline constexpr std::int32_t min_digits = 4;

// The count before the first answer, which no prompt tells: a first answer
// of only a comma or a slash leaves the count as it was, so this is the
// count that such a run computes.
inline constexpr std::int32_t count_before_any_answer = 64000;

// "You misspelled. 256000 is maximum. Retry, please."
std::string too_large_line(std::int32_t max_digits);

// "Enter number of digits for pi [4;256000] ", the prompt, which ends
// without a line end.  A count below 4 gets no message: only its echo and
// the prompt again.
std::string prompt_text();

// The echo of a count read: "        1000  has been entered.".
std::string entered_line(std::int32_t count);

}  // namespace corvane
