// The two forms of the x86 kernels, which engine/kernels_x86.cpp chooses
// between by the processor: the SSE2 one that every x86-64 has, whose
// carried value goes to int32 and back on every word (cvttps2dq, cvtdq2ps),
// and the SSE4.1 one, whose carried value stays a float truncated in place
// (roundps).  Both are declared here for the tests and the benchmarks that
// hold them side by side; the program calls engine/words.hpp alone.
#pragma once

#include <emmintrin.h>
#include <smmintrin.h>

#include <cstdint>

#include "engine/word.hpp"

namespace corvane {

// Whether this processor has SSE4.1, as the C runtime found it at start-up.
inline bool has_sse41() { return __builtin_cpu_supports("sse4.1"); }

// f(trunc(x)) in the float domain: x rounded toward zero, in every lane.
// Bit for bit the conversion to int32 and back for |x| < 2^31, except that
// x in (−1, 0) gives −0 where the conversion gives +0.
__attribute__((target("sse4.1"))) inline __m128 truncate_to_binary32(__m128 x) {
  return _mm_round_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

namespace sse2 {
void multiply_small(word* a, std::int32_t n, std::int32_t m);
void add_words(word* a, const word* b, std::int32_t n);
void divide_small(word* a, std::int32_t n, std::int32_t d);
}  // namespace sse2

// Only on a processor with SSE4.1.
namespace sse41 {
void multiply_small(word* a, std::int32_t n, std::int32_t m);
void add_words(word* a, const word* b, std::int32_t n);
void divide_small(word* a, std::int32_t n, std::int32_t d);
}  // namespace sse41

}  // namespace corvane
