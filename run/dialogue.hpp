// The start of a run: the help text and the digit prompt, asked again until
// a count from 4 to 256000 is given.
#pragma once

#include <cstdint>
#include <string>

#include "engine/machin.hpp"  // max_digits
#include "run/count_reader.hpp"
#include "status/expected.hpp"

namespace corvane {

inline constexpr std::int32_t min_digits = 4;

// The count before the first answer, which no prompt tells: a first answer
// of only a comma or a slash leaves the count as it was, so this is the
// count that such a run computes.
inline constexpr std::int32_t count_before_any_answer = 64000;

// "You misspelled. 256000 is maximum. Retry, please."
std::string too_large_line(std::int32_t max_digits);

// Shows the help text and asks; fails with 901 when no count can be read.
expected<std::int32_t> ask_digit_count(input_stream& in);

}  // namespace corvane
