// A word of the base-10000 fixed-point fractions: its type, its base and
// the room of every word array.  Below both engine/words.hpp (the
// operations) and engine/plain_words.hpp (the plain loops that the
// kernels are built on), so that neither includes the other back.
#pragma once

#include <array>
#include <cstdint>

namespace corvane {

using word = std::int32_t;

// Room of every word array: the 64001 working words of the longest run
// (256000 digits), rounded up to a multiple of eight; engine/machin.hpp
// holds the two together.
inline constexpr int word_capacity = 64008;
using word_array = std::array<word, word_capacity + 1>;

// The base of a word.  A constant: nothing has to set it before the first
// operation, and every computation reads the same.
inline constexpr std::int32_t word_base = 10000;

// Decimal digits a word holds: log10 word_base, which must be a power of ten.
constexpr std::int32_t decimal_digits_of(std::int32_t power_of_ten) {
  std::int32_t digits = 0;
  for (std::int32_t rest = power_of_ten; rest > 1; rest /= 10) {
    if (rest % 10 != 0) return -1;
    ++digits;
  }
  return digits;
}
inline constexpr std::int32_t digits_per_word = decimal_digits_of(word_base);
static_assert(digits_per_word == 4, "a word holds four decimal digits, as the result file writes them");

// From this denominator on, a series advances its power by two divisions by
// a instead of one by a·a, whose divisor would pass 2^24 / word_base.
inline constexpr std::int32_t square_limit = 100;

}  // namespace corvane
