// The floors of the kernels: each one's dependent chain of binary32 steps
// alone, on values that stay in the registers, with no load, no store and no
// step off the chain; in both forms, the carried value through int32 (the
// conversions) and as a float (the truncation in place).  A kernel's time
// over the faster chain is what its loads, stores and loop add.
//
// divide_small's chain is all ten of its steps a word; multiply_small's and
// add_words' is the carry's: the addition, the division, the truncation.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/binary32.hpp"
#include "engine/word.hpp"

#if defined(__SSE2__)
#include "engine/x86_lanes.hpp"
#elif defined(__wasm_simd128__)
#include "engine/wasm_lanes.hpp"
#endif

namespace corvane::bench {

// The word that enters every step, read where the compiler cannot fold it
// (a chain of known values it could run ahead of time).
inline volatile std::int32_t chain_word_source = 1234;
inline std::int32_t chain_word() { return chain_word_source; }

#if defined(__SSE2__)

inline bool float_chain_here() { return has_sse41(); }

inline float divide_chain_int(std::int32_t n, std::int32_t d) {
  const __m128 w = _mm_cvtepi32_ps(_mm_cvtsi32_si128(word_base));
  const __m128 df = _mm_cvtepi32_ps(_mm_cvtsi32_si128(d));
  const __m128 half = _mm_set_ss(0.5f);
  const __m128 v = _mm_cvtepi32_ps(_mm_cvtsi32_si128(chain_word()));
  __m128i rem = _mm_setzero_si128();
  for (std::int32_t i = 1; i <= n; ++i) {
    const __m128 x = _mm_add_ss(v, _mm_mul_ss(_mm_cvtepi32_ps(rem), w));
    const __m128i q = _mm_cvttps_epi32(_mm_div_ss(x, df));
    rem = _mm_cvttps_epi32(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(_mm_cvtepi32_ps(q), df)), half));
  }
  return _mm_cvtss_f32(_mm_cvtepi32_ps(rem));
}

__attribute__((target("sse4.1"))) inline float divide_chain_float(std::int32_t n, std::int32_t d) {
  const __m128 w = _mm_cvtepi32_ps(_mm_cvtsi32_si128(word_base));
  const __m128 df = _mm_cvtepi32_ps(_mm_cvtsi32_si128(d));
  const __m128 half = _mm_set_ss(0.5f);
  const __m128 v = _mm_cvtepi32_ps(_mm_cvtsi32_si128(chain_word()));
  __m128 rem = _mm_setzero_ps();
  for (std::int32_t i = 1; i <= n; ++i) {
    const __m128 x = _mm_add_ss(v, _mm_mul_ss(rem, w));
    const __m128 q = truncate_to_binary32(_mm_div_ss(x, df));
    rem = truncate_to_binary32(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(q, df)), half));
  }
  return _mm_cvtss_f32(rem);
}

inline float carry_chain_int(std::int32_t n) {
  const __m128 w = _mm_cvtepi32_ps(_mm_cvtsi32_si128(word_base));
  const __m128 p = _mm_cvtepi32_ps(_mm_cvtsi32_si128(4 * chain_word()));
  __m128i carry = _mm_setzero_si128();
  for (std::int32_t i = 1; i <= n; ++i) carry = _mm_cvttps_epi32(_mm_div_ss(_mm_add_ss(_mm_cvtepi32_ps(carry), p), w));
  return _mm_cvtss_f32(_mm_cvtepi32_ps(carry));
}

__attribute__((target("sse4.1"))) inline float carry_chain_float(std::int32_t n) {
  const __m128 w = _mm_cvtepi32_ps(_mm_cvtsi32_si128(word_base));
  const __m128 p = _mm_cvtepi32_ps(_mm_cvtsi32_si128(4 * chain_word()));
  __m128 carry = _mm_setzero_ps();
  for (std::int32_t i = 1; i <= n; ++i) carry = truncate_to_binary32(_mm_div_ss(_mm_add_ss(carry, p), w));
  return _mm_cvtss_f32(carry);
}

#elif defined(__wasm_simd128__)

inline bool float_chain_here() { return true; }

inline float divide_chain_int(std::int32_t n, std::int32_t d) {
  const v128_t w = to_binary32(lane(word_base)), df = to_binary32(lane(d));
  const v128_t half = wasm_f32x4_splat(0.5f), v = to_binary32(lane(chain_word()));
  v128_t rem = wasm_i32x4_splat(0);
  for (std::int32_t i = 1; i <= n; ++i) {
    const v128_t x = wasm_f32x4_add(v, wasm_f32x4_mul(to_binary32(rem), w));
    const v128_t q = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_div(x, df));
    rem = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_add(wasm_f32x4_sub(x, wasm_f32x4_mul(to_binary32(q), df)), half));
  }
  return wasm_f32x4_extract_lane(to_binary32(rem), 0);
}

inline float divide_chain_float(std::int32_t n, std::int32_t d) {
  const v128_t w = to_binary32(lane(word_base)), df = to_binary32(lane(d));
  const v128_t half = wasm_f32x4_splat(0.5f), v = to_binary32(lane(chain_word()));
  v128_t rem = wasm_f32x4_splat(0.0f);
  for (std::int32_t i = 1; i <= n; ++i) {
    const v128_t x = wasm_f32x4_add(v, wasm_f32x4_mul(rem, w));
    const v128_t q = truncate_to_binary32(wasm_f32x4_div(x, df));
    rem = truncate_to_binary32(wasm_f32x4_add(wasm_f32x4_sub(x, wasm_f32x4_mul(q, df)), half));
  }
  return wasm_f32x4_extract_lane(rem, 0);
}

inline float carry_chain_int(std::int32_t n) {
  const v128_t w = to_binary32(lane(word_base)), p = to_binary32(lane(4 * chain_word()));
  v128_t carry = wasm_i32x4_splat(0);
  for (std::int32_t i = 1; i <= n; ++i)
    carry = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_div(wasm_f32x4_add(to_binary32(carry), p), w));
  return wasm_f32x4_extract_lane(to_binary32(carry), 0);
}

inline float carry_chain_float(std::int32_t n) {
  const v128_t w = to_binary32(lane(word_base)), p = to_binary32(lane(4 * chain_word()));
  v128_t carry = wasm_f32x4_splat(0.0f);
  for (std::int32_t i = 1; i <= n; ++i) carry = truncate_to_binary32(wasm_f32x4_div(wasm_f32x4_add(carry, p), w));
  return wasm_f32x4_extract_lane(carry, 0);
}

#else

// Scalar, as the portable kernels are; std::trunc for the float form.
inline bool float_chain_here() { return true; }

inline float divide_chain_int(std::int32_t n, std::int32_t d) {
  const float w = to_binary32(word_base), df = to_binary32(d), v = to_binary32(chain_word());
  std::int32_t rem = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const float x = v + to_binary32(rem) * w;
    const std::int32_t q = truncate(x / df);
    rem = truncate((x - to_binary32(q) * df) + 0.5f);
  }
  return to_binary32(rem);
}

inline float divide_chain_float(std::int32_t n, std::int32_t d) {
  const float w = to_binary32(word_base), df = to_binary32(d), v = to_binary32(chain_word());
  float rem = 0.0f;
  for (std::int32_t i = 1; i <= n; ++i) {
    const float x = v + rem * w;
    const float q = std::trunc(x / df);
    rem = std::trunc((x - q * df) + 0.5f);
  }
  return rem;
}

inline float carry_chain_int(std::int32_t n) {
  const float w = to_binary32(word_base), p = to_binary32(4 * chain_word());
  std::int32_t carry = 0;
  for (std::int32_t i = 1; i <= n; ++i) carry = truncate((to_binary32(carry) + p) / w);
  return to_binary32(carry);
}

inline float carry_chain_float(std::int32_t n) {
  const float w = to_binary32(word_base), p = to_binary32(4 * chain_word());
  float carry = 0.0f;
  for (std::int32_t i = 1; i <= n; ++i) carry = std::trunc((carry + p) / w);
  return carry;
}

#endif

}  // namespace corvane::bench
