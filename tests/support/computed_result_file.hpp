// "pi.out" of a run, computed in-process with the program's own engine and
// digit blocks, for the tests and benchmarks of its verification.
#pragma once

#include <cstdint>
#include <string>

#include "engine/series.hpp"
#include "engine/words.hpp"
#include "engine/machin.hpp"
#include "verify/result_blocks.hpp"

namespace corvane::test {

// The whole of "pi.out" for a count, the steps in the run's order.
inline std::string computed_result_file(std::int32_t digits) {
  static word_array r5, r239, p, t;
  const word_counts counts = derive_counts(digits);
  const std::int32_t n = counts.working_words;
  arctg_series(r5.data(), t.data(), p.data(), n, 5);
  arctg_series(r239.data(), t.data(), p.data(), n, 239);
  std::string content = digit_block("ArcTangent(1 / 5)=0.", r5.data(), counts.result_words) + "\n" +
                        digit_block("ArcTangent(1/239)=0.", r239.data(), counts.result_words) + "\n";
  multiply_small(r5.data(), n, 4);
  subtract_words(r5.data(), r239.data(), n);
  multiply_small(r5.data(), n, 4);
  r5[1] %= word_base;
  return content + digit_block("Pi=3.", r5.data(), counts.result_words);
}

}  // namespace corvane::test
