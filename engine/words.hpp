// Base-10000 fixed-point fractions held in arrays of signed 32-bit words,
// and the six in-place operations that the whole computation is built from.
//
// A word array is numbered from 1: word 1 is the most significant and the
// array a stands for a[1]/10000 + a[2]/10000^2 + ... + a[n]/10000^n.  Element
// 0 of every array is unused, so that the code reads as the arithmetic does.
// Carries, quotients and remainders are binary32 values (engine/binary32.hpp);
// a carry or borrow out of word 1 is lost.  No operation allocates, and none
// touches a word beyond n.
//
// The operations are implemented by a set of kernels that the build chooses
// (engine/CMakeLists.txt): x86 lanes, WebAssembly SIMD lanes, or the
// portable ones, and the plain loops for the baseline.
//
// Range: a float-to-int32 truncation is undefined in C++ outside the int32
// range, so the kernels rely on what the program's values are.  Words stay
// within ±2^15 (a 3000-digit run reaches −9976 and 16703), multipliers are
// 4, and divisors stay below 2^19 (366253 at 256000 digits).  A quotient is
// then below 2^15 + 10000 and a remainder below the divisor plus the
// rounding error of x (a few hundred), far inside the range.
#pragma once

#include <cstdint>

#include "engine/binary32.hpp"
#include "engine/word.hpp"

namespace corvane {

// The kernels this program runs: "SSE4.1 lanes" or "SSE2 lanes" (chosen by
// the processor), "WebAssembly SIMD lanes" or "portable".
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
// given by its last index first: that order is the word arithmetic's fixed
// interface, which every caller and the series' own steps ("clear P up to
// n from word 2") follow, so it stays although the other operations take a
// count.
void clear_words(word* a, std::int32_t last, std::int32_t first);

}  // namespace corvane
