// Base-10000 fixed-point fractions held in arrays of signed 32-bit words,
// and the six in-place operations that the whole computation is built from.
//
// A word array is numbered from 1: word 1 is the most significant and the
// array a stands for a[1]/10000 + a[2]/10000^2 + ... + a[n]/10000^n.  Element
// 0 of every array is unused, so that the code reads as the arithmetic does.
// Carries, quotients and remainders are binary32 values (engine/binary32.hpp);
// a carry or borrow out of word 1 is lost.  No operation allocates, and none
// touches a word beyond n.
#pragma once

#include <array>
#include <cstdint>

#include "engine/binary32.hpp"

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

// The kernels this build uses: "SSE2 lanes" or "portable".
const char* kernel_name();

// A[1..n] := A × m, from word n up; the carry out of word 1 is dropped.
// Nothing happens when n <= 0; words beyond n are left alone.
void multiply_small(word* a, std::int32_t n, std::int32_t m);

// A[1..n] := A − B in integers, borrowing only; the borrow out of word 1 is
// dropped.  B is left alone; nothing happens when n <= 0.
void subtract_words(word* a, const word* b, std::int32_t n);

// A[1..n] := A + B, from word n up; the carry out of word 1 is dropped.
// B is left alone; nothing happens when n <= 0.
void add_words(word* a, const word* b, std::int32_t n);

// A[1..n] := A ÷ d, from word 1 down; the remainder after word n is dropped,
// so the quotient is cut off after n words.  Nothing happens when n <= 0.
void divide_small(word* a, std::int32_t n, std::int32_t d);

// D[1..n] := S[1..n].  S is left alone; nothing happens when n <= 0.
void copy_words(word* d, const word* s, std::int32_t n);

// A[first..last] := 0.  Nothing happens when last < first.  The range is
// given by its last index first, as the series reads "clear P up to n from
// word 2".
void clear_words(word* a, std::int32_t last, std::int32_t first);

}  // namespace corvane
