// π by Machin's formula, π = 4·(4·arctan(1/5) − arctan(1/239)), over four
// word arrays: the two arctangents by their series, then three passes that
// combine them into π in the array of arctan(1/5).
#pragma once

#include <cstdint>

#include "engine/series.hpp"
#include "engine/words.hpp"

namespace corvane {

// Counts derived from the digit count the user gave.
struct word_counts {
  std::int32_t result_words;     // words written out
  std::int32_t accepted_digits;  // digits_per_word × result_words
  std::int32_t working_words;    // result_words and one guard word, computed but never written
};

constexpr word_counts derive_counts(std::int32_t digit_count) {
  const std::int32_t result_words = (digit_count - 1) / digits_per_word + 1;
  return {result_words, digits_per_word * result_words, result_words + 1};
}

// The longest run: its working words fill word_capacity, which is their
// count rounded up to a multiple of eight words.
inline constexpr std::int32_t max_digits = 256000;
static_assert(derive_counts(max_digits).working_words <= word_capacity, "the longest run fits the arrays");
static_assert(word_capacity == (derive_counts(max_digits).working_words + 7) / 8 * 8,
              "word_capacity is the working words of the longest run, rounded up to eight");

// The four numbers of one computation, at their full size from the start.
struct machin_arrays {
  word_array r5;    // arctan(1/5), later π
  word_array r239;  // arctan(1/239)
  word_array power;
  word_array term;
};

// One arctangent of the formula: its denominator and the array it goes to.
struct machin_arctan {
  std::int32_t denominator;
  word_array machin_arrays::*result;
};

// The arctangents in the order they are computed.
inline constexpr machin_arctan machin_arctans[] = {{5, &machin_arrays::r5}, {239, &machin_arrays::r239}};

// a.*arctan.result[1..n] := arctan(1/denominator), with power and term as
// scratch; the hooks are arctg_series's.
void compute_arctan(machin_arrays& a, const machin_arctan& arctan, std::int32_t n,
                    const series_hooks* hooks = nullptr);

// The passes from the two arctangents to π, in their order.
enum class pi_pass {
  times_four,        // r5 := 4·arctan(1/5)
  less_arctan239,    // r5 := r5 − arctan(1/239)
  times_four_again,  // r5 := 4·r5, and word 1 reduced to its fraction: π
};
inline constexpr pi_pass pi_passes[] = {pi_pass::times_four, pi_pass::less_arctan239, pi_pass::times_four_again};

// One pass over a.r5[1..n] (and a.r239[1..n], which it leaves alone).
void take_pi_pass(machin_arrays& a, pi_pass pass, std::int32_t n);

// All three passes: a.r5 := π once both arctangents are computed.
void combine_to_pi(machin_arrays& a, std::int32_t n);

}  // namespace corvane
