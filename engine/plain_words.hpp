// The word operations written plainly, one scalar binary32 step per line.
// They are the portable kernels, the reference the fast kernels are tested
// against, and the kernels of the baseline that the benchmarks compare with.
#pragma once

#include <cstdint>

#include "engine/binary32.hpp"
#include "engine/word.hpp"

namespace corvane::plain {

// A[1..n] := A × m, from word n up; the carry out of word 1 is dropped.
// Words beyond n are left alone.
inline void multiply_small(word* a, std::int32_t n, std::int32_t m) {
  std::int32_t carry = 0;
  const float mf = to_binary32(m);
  const float w = to_binary32(word_base);
  for (std::int32_t i = n; i >= 1; --i) {
    const float p = to_binary32(a[i]) * mf;
    const float x = to_binary32(carry) + p;
    carry = truncate(x / w);
    a[i] = truncate((x - to_binary32(carry) * w) + 0.5f);
  }
}

// A[1..n] := A + B, from word n up; the carry out of word 1 is dropped.
// B and the words beyond n are left alone.
inline void add_words(word* a, const word* b, std::int32_t n) {
  std::int32_t carry = 0;
  const float w = to_binary32(word_base);
  for (std::int32_t i = n; i >= 1; --i) {
    const float s = to_binary32(a[i]) + to_binary32(b[i]);
    const float x = to_binary32(carry) + s;
    carry = truncate(x / w);
    a[i] = truncate((x - to_binary32(carry) * w) + 0.5f);
  }
}

// A[1..n] := A ÷ d, from word 1 down; the last remainder is dropped.
// Words beyond n are left alone.
inline void divide_small(word* a, std::int32_t n, std::int32_t d) {
  std::int32_t rem = 0;
  const float w = to_binary32(word_base);
  const float df = to_binary32(d);
  for (std::int32_t i = 1; i <= n; ++i) {
    const float x = to_binary32(a[i]) + to_binary32(rem) * w;
    const std::int32_t q = truncate(x / df);
    a[i] = q;
    rem = truncate((x - to_binary32(q) * df) + 0.5f);
  }
}

// A[1..n] := A − B in 32-bit integers, borrowing only; the last borrow is
// dropped.  B and the words beyond n are left alone.
inline void subtract_words(word* a, const word* b, std::int32_t n) {
  std::int32_t borrow = 0;
  for (std::int32_t i = n; i >= 1; --i) {
    const std::int32_t t = a[i] - b[i] - borrow;
    if (t < 0) {
      a[i] = t + word_base;
      borrow = 1;
    } else {
      a[i] = t;
      borrow = 0;
    }
  }
}

// D[1..n] := S[1..n], one word at a time.  S is left alone.
inline void copy_words(word* d, const word* s, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i) d[i] = s[i];
}

// A[first..last] := 0, one word at a time.
inline void clear_words(word* a, std::int32_t last, std::int32_t first) {
  for (std::int32_t i = first; i <= last; ++i) a[i] = 0;
}

}  // namespace corvane::plain
