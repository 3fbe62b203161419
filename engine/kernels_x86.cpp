// The word kernels on x86.  Each loop carries one value from word to word
// (a carry or a remainder) through a chain of binary32 steps, so a loop runs
// at the latency of that chain.  The scalar conversions cvttss2si/cvtsi2ss
// would move the carried value to an integer register and back on every
// word; the packed conversions cvttps2dq/cvtdq2ps perform the same
// truncation and the same rounding on lane 0 without leaving the vector
// registers, which takes the two register moves off the chain.  Every listed
// step is still done, in its order, with its own rounding.  The packed
// conversions are defined for every value, out of range giving INT32_MIN as
// cvttss2si does; the values keep far inside it (engine/words.hpp).
//
// SSE4.1 where the processor has it: roundps is the truncation and the
// conversion back in one instruction, shorter on the chain than cvttps2dq
// and cvtdq2ps (on AMD Zen 4, 9.2 ns a word of divide_small against 11.2).
// It gives f(trunc(v)) bit for bit for |v| < 2^31, far beyond the values,
// and the −0 it gives for v in (−1, 0) only meets x + (−0)·c and
// x − (−0)·c, which are x.  Each stored word is converted to int32 off the
// chain.  The SSE2 form serves every other x86-64, so one program runs on
// all of them.
#include <cstdint>

#include "engine/words.hpp"
#include "engine/x86_lanes.hpp"

#if !defined(__SSE2__)
#error "the x86 kernels need SSE2 (-msse2 -mfpmath=sse on 32-bit x86)"
#endif

namespace corvane {

const char* kernel_name() { return has_sse41() ? "SSE4.1 lanes" : "SSE2 lanes"; }

void multiply_small(word* a, std::int32_t n, std::int32_t m) {
  has_sse41() ? sse41::multiply_small(a, n, m) : sse2::multiply_small(a, n, m);
}
void add_words(word* a, const word* b, std::int32_t n) {
  has_sse41() ? sse41::add_words(a, b, n) : sse2::add_words(a, b, n);
}
void divide_small(word* a, std::int32_t n, std::int32_t d) {
  has_sse41() ? sse41::divide_small(a, n, d) : sse2::divide_small(a, n, d);
}

namespace {

// Lane 0 holds the value; the other lanes stay zero throughout.
inline __m128i lane(std::int32_t v) { return _mm_cvtsi32_si128(v); }
inline __m128 to_binary32(__m128i v) { return _mm_cvtepi32_ps(v); }
inline __m128i truncate(__m128 x) { return _mm_cvttps_epi32(x); }
inline std::int32_t word_of(__m128 x) { return _mm_cvtsi128_si32(truncate(x)); }

}  // namespace

namespace sse2 {

void multiply_small(word* a, std::int32_t n, std::int32_t m) {
  const __m128 mf = to_binary32(lane(m));
  const __m128 w = to_binary32(lane(word_base));
  const __m128 half = _mm_set_ss(0.5f);
  __m128i carry = _mm_setzero_si128();
  for (std::int32_t i = n; i >= 1; --i) {
    const __m128 p = _mm_mul_ss(to_binary32(lane(a[i])), mf);
    const __m128 x = _mm_add_ss(to_binary32(carry), p);
    carry = truncate(_mm_div_ss(x, w));
    a[i] = word_of(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(to_binary32(carry), w)), half));
  }
}

void add_words(word* a, const word* b, std::int32_t n) {
  const __m128 w = to_binary32(lane(word_base));
  const __m128 half = _mm_set_ss(0.5f);
  __m128i carry = _mm_setzero_si128();
  for (std::int32_t i = n; i >= 1; --i) {
    const __m128 s = _mm_add_ss(to_binary32(lane(a[i])), to_binary32(lane(b[i])));
    const __m128 x = _mm_add_ss(to_binary32(carry), s);
    carry = truncate(_mm_div_ss(x, w));
    a[i] = word_of(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(to_binary32(carry), w)), half));
  }
}

void divide_small(word* a, std::int32_t n, std::int32_t d) {
  const __m128 w = to_binary32(lane(word_base));
  const __m128 df = to_binary32(lane(d));
  const __m128 half = _mm_set_ss(0.5f);
  __m128i rem = _mm_setzero_si128();
  for (std::int32_t i = 1; i <= n; ++i) {
    const __m128 x = _mm_add_ss(to_binary32(lane(a[i])), _mm_mul_ss(to_binary32(rem), w));
    const __m128i q = truncate(_mm_div_ss(x, df));
    a[i] = _mm_cvtsi128_si32(q);
    rem = truncate(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(to_binary32(q), df)), half));
  }
}

}  // namespace sse2

namespace sse41 {

__attribute__((target("sse4.1"))) void multiply_small(word* a, std::int32_t n, std::int32_t m) {
  const __m128 mf = to_binary32(lane(m));
  const __m128 w = to_binary32(lane(word_base));
  const __m128 half = _mm_set_ss(0.5f);
  __m128 carry = _mm_setzero_ps();
  for (std::int32_t i = n; i >= 1; --i) {
    const __m128 p = _mm_mul_ss(to_binary32(lane(a[i])), mf);
    const __m128 x = _mm_add_ss(carry, p);
    carry = truncate_to_binary32(_mm_div_ss(x, w));
    a[i] = word_of(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(carry, w)), half));
  }
}

__attribute__((target("sse4.1"))) void add_words(word* a, const word* b, std::int32_t n) {
  const __m128 w = to_binary32(lane(word_base));
  const __m128 half = _mm_set_ss(0.5f);
  __m128 carry = _mm_setzero_ps();
  for (std::int32_t i = n; i >= 1; --i) {
    const __m128 s = _mm_add_ss(to_binary32(lane(a[i])), to_binary32(lane(b[i])));
    const __m128 x = _mm_add_ss(carry, s);
    carry = truncate_to_binary32(_mm_div_ss(x, w));
    a[i] = word_of(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(carry, w)), half));
  }
}

__attribute__((target("sse4.1"))) void divide_small(word* a, std::int32_t n, std::int32_t d) {
  const __m128 w = to_binary32(lane(word_base));
  const __m128 df = to_binary32(lane(d));
  const __m128 half = _mm_set_ss(0.5f);
  __m128 rem = _mm_setzero_ps();
  for (std::int32_t i = 1; i <= n; ++i) {
    const __m128 x = _mm_add_ss(to_binary32(lane(a[i])), _mm_mul_ss(rem, w));
    const __m128 q = truncate_to_binary32(_mm_div_ss(x, df));
    a[i] = word_of(q);
    rem = truncate_to_binary32(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(q, df)), half));
  }
}

}  // namespace sse41

}  // namespace corvane
