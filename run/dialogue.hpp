// The start of a run: the help text and the digit prompt, asked again until
// a count from 4 to 256000 is given.
#pragma once

#include <cstdint>

#include "rules/count_reader.hpp"
#include "rules/digit_count.hpp"
#include "status/expected.hpp"

namespace corvane {

// Shows the help text and asks; fails with 901 when no count can be read.
expected<std::int32_t> ask_digit_count(input_stream& in);

}  // namespace corvane
