// The kernels that keep a carried value as a float truncate it in place
// (roundps, f32x4.trunc) where the plain steps convert it to int32 and back.
// Here both are compared over every binary32 value in |v| < 2^31, the range
// the kernels rely on, and over a table of the values at its edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/binary32.hpp"

#if defined(CORVANE_KERNELS_X86)
#include "engine/x86_lanes.hpp"
#define CORVANE_FLOAT_DOMAIN_X86 1
#elif defined(CORVANE_KERNELS_WASM_SIMD)
#include "engine/wasm_lanes.hpp"
#define CORVANE_FLOAT_DOMAIN_WASM 1
#endif

namespace corvane {
namespace {

#if defined(CORVANE_FLOAT_DOMAIN_X86) || defined(CORVANE_FLOAT_DOMAIN_WASM)

// The ORs, over a range of bit patterns, of the int32 path's results, of the
// float path's, and of the two xored: what differs anywhere shows.
struct sweep {
  std::uint32_t int_path = 0, float_path = 0, difference = 0;
};

#if defined(CORVANE_FLOAT_DOMAIN_X86)

bool float_domain_here() { return has_sse41(); }

__attribute__((target("sse4.1"))) float float_domain(float v) {
  return _mm_cvtss_f32(truncate_to_binary32(_mm_set_ss(v)));
}

// Four patterns a step; first and last are multiples of four.  The int32
// path is the packed conversion of the SSE2 kernels, shown equal to the
// plain scalar steps by the table below and by the kernels' own test.
__attribute__((target("sse4.1"))) sweep sweep_patterns(std::uint32_t first, std::uint32_t last) {
  const __m128i step = _mm_set1_epi32(4);
  __m128i bits = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(first)), _mm_setr_epi32(0, 1, 2, 3));
  __m128i int_or = _mm_setzero_si128(), float_or = _mm_setzero_si128(), difference_or = _mm_setzero_si128();
  for (std::uint32_t pattern = first; pattern != last; pattern += 4) {
    const __m128 v = _mm_castsi128_ps(bits);
    const __m128i by_int = _mm_castps_si128(_mm_cvtepi32_ps(_mm_cvttps_epi32(v)));
    const __m128i by_float = _mm_castps_si128(truncate_to_binary32(v));
    int_or = _mm_or_si128(int_or, by_int);
    float_or = _mm_or_si128(float_or, by_float);
    difference_or = _mm_or_si128(difference_or, _mm_xor_si128(by_int, by_float));
    bits = _mm_add_epi32(bits, step);
  }
  const auto fold = [](__m128i x) {
    x = _mm_or_si128(x, _mm_shuffle_epi32(x, 0x4e));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(x, _mm_shuffle_epi32(x, 0xb1))));
  };
  return {fold(int_or), fold(float_or), fold(difference_or)};
}

#else

bool float_domain_here() { return true; }

float float_domain(float v) { return wasm_f32x4_extract_lane(truncate_to_binary32(wasm_f32x4_splat(v)), 0); }

// Four patterns a step; first and last are multiples of four.  The int32
// path is the saturating packed conversion that the lanes used before.
sweep sweep_patterns(std::uint32_t first, std::uint32_t last) {
  const v128_t step = wasm_i32x4_splat(4);
  v128_t bits = wasm_i32x4_add(wasm_i32x4_splat(static_cast<std::int32_t>(first)), wasm_i32x4_make(0, 1, 2, 3));
  v128_t int_or = wasm_i32x4_splat(0), float_or = int_or, difference_or = int_or;
  for (std::uint32_t pattern = first; pattern != last; pattern += 4) {
    const v128_t by_int = wasm_f32x4_convert_i32x4(wasm_i32x4_trunc_sat_f32x4(bits));
    const v128_t by_float = truncate_to_binary32(bits);
    int_or = wasm_v128_or(int_or, by_int);
    float_or = wasm_v128_or(float_or, by_float);
    difference_or = wasm_v128_or(difference_or, wasm_v128_xor(by_int, by_float));
    bits = wasm_i32x4_add(bits, step);
  }
  const auto fold = [](v128_t x) {
    return static_cast<std::uint32_t>(wasm_i32x4_extract_lane(x, 0) | wasm_i32x4_extract_lane(x, 1) |
                                      wasm_i32x4_extract_lane(x, 2) | wasm_i32x4_extract_lane(x, 3));
  };
  return {fold(int_or), fold(float_or), fold(difference_or)};
}

#endif

class FloatTruncationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!float_domain_here()) GTEST_SKIP() << "this processor has no SSE4.1: the kernels convert to int32 instead";
  }
};

constexpr std::uint32_t sign = 0x80000000u;
constexpr std::uint32_t minus_one = 0xbf800000u;
constexpr std::uint32_t two_to_31 = 0x4f000000u;

std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST_F(FloatTruncationTest, EdgeValuesTruncateAsTheIntegerStepsDo) {
  constexpr float below_one = 0.99999994f, tiny = std::numeric_limits<float>::denorm_min();
  struct row {
    float v, truncated;  // truncated: the value rounded toward zero, written out
  };
  const row rows[] = {
      {0.0f, 0.0f},
      {tiny, 0.0f},
      {below_one, 0.0f},
      {1.0f, 1.0f},
      {2.5f, 2.0f},
      {-2.5f, -2.0f},
      {-1.0f, -1.0f},
      {8388607.5f, 8388607.0f},  // the largest float below 2^23, and below it
      {8388606.5f, 8388606.0f},
      {-8388607.5f, -8388607.0f},
      {8388608.0f, 8388608.0f},  // 2^23: every float from here on is whole
      {16777215.0f, 16777215.0f},
      {16777216.0f, 16777216.0f},  // 2^24 and its neighbours
      {16777218.0f, 16777218.0f},
      {-16777216.0f, -16777216.0f},
      {2147483520.0f, 2147483520.0f},  // the largest float below 2^31
      {-2147483520.0f, -2147483520.0f},
      {-2147483648.0f, -2147483648.0f},  // −2^31, which int32 still holds
  };
  for (const row& r : rows) {
    EXPECT_EQ(bits(float_domain(r.v)), bits(r.truncated)) << r.v;
    EXPECT_EQ(bits(to_binary32(truncate(r.v))), bits(r.truncated)) << r.v;
  }
  // In (−1, 0) and at −0 the float path keeps the sign, the integer path
  // has none: −0 against +0, the one difference, which the kernels absorb.
  for (const float v : {-0.0f, -tiny, -0.5f, -below_one}) {
    EXPECT_EQ(bits(float_domain(v)), sign) << v;
    EXPECT_EQ(bits(to_binary32(truncate(v))), 0u) << v;
    for (const float x : {0.0f, 1.0f, -7.0f}) {
      EXPECT_EQ(bits(x + float_domain(v) * 10000.0f), bits(x + to_binary32(truncate(v)) * 10000.0f)) << v;
      EXPECT_EQ(bits(x - float_domain(v) * 239.0f), bits(x - to_binary32(truncate(v)) * 239.0f)) << v;
    }
  }
}

// About 2.6 billion values: seconds in an optimised build, far longer
// without optimisation, where the table above stands alone.
#if defined(NDEBUG)
TEST_F(FloatTruncationTest, EveryValueBelowTwoToThe31TruncatesAsTheIntegerStepsDo) {
  const sweep positive = sweep_patterns(0, two_to_31);
  EXPECT_EQ(positive.difference, 0u);
  const sweep negative_whole = sweep_patterns(minus_one, sign | two_to_31);
  EXPECT_EQ(negative_whole.difference, 0u);
  // (−1, −0]: the float path gives −0 throughout, the integer path +0.
  const sweep negative_fraction = sweep_patterns(sign, minus_one);
  EXPECT_EQ(negative_fraction.float_path, sign);
  EXPECT_EQ(negative_fraction.int_path, 0u);
}
#endif

#endif

}  // namespace
}  // namespace corvane
