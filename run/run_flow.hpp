// One run from the help text to the closing step.
#pragma once

#include <cstdint>

#include "run/arguments.hpp"
#include "status/expected.hpp"

namespace corvane {

// Counts derived from the digit count the user gave.
struct word_counts {
  std::int32_t result_words;     // words written out
  std::int32_t accepted_digits;  // 4 × result_words
  std::int32_t working_words;    // result_words and one guard word
};

word_counts derive_counts(std::int32_t digit_count);

// Runs the benchmark on standard input and output, as one computation or as
// the copies the request asks for.
expected<void> run_benchmark(const run_request& request);

}  // namespace corvane
