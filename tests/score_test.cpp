#include "rules/score.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

// The bits of a value (emscripten 3.1.6's library has no std::bit_cast).
std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Each binary32 step of the value done in double and rounded to binary32:
// a product of two floats is exact in double, and a quotient rounded twice
// (53 ≥ 2·24 + 2 bits) is the quotient rounded once, so this is the value
// that every step rounded on its own gives, computed another way.
float stepwise_value(std::int32_t digits, float seconds, std::int32_t copies) {
  const double d = static_cast<float>(digits);
  const float scaled = static_cast<float>(d * static_cast<double>(0.0006f));
  const float squared = static_cast<float>(d * scaled);
  const float value = static_cast<float>(squared / seconds);
  return static_cast<float>(static_cast<double>(static_cast<float>(copies)) * value);
}

TEST(ScoreTest, TheValueOfCopiesIsTheirCountTimesTheValueOfOne) {
  struct row {
    std::int32_t digits;
    float seconds;
  };
  const row rows[] = {{1000, 1.0f}, {10000, 2.0f}, {16000, 1.7623f}, {256000, 461.25f}, {4, 1.0f},
                      {64000, 3.3333333f}, {123456, 77.7f}};
  for (const row& r : rows) {
    // One computation's value is the plain benchmark value, bit for bit.
    EXPECT_EQ(bits(benchmark_value(r.digits, r.seconds)),
              bits(benchmark_value(r.digits, r.seconds, 1)));
    for (const std::int32_t copies : {1, 2, 3, 7, 15, 64, 1000, 1024}) {
      const float value = benchmark_value(r.digits, r.seconds, copies);
      EXPECT_EQ(bits(value), bits(stepwise_value(r.digits, r.seconds, copies)))
          << r.digits << " digits in " << r.seconds << " s, " << copies << " copies";
    }
  }
  EXPECT_EQ(benchmark_value(1000, 1.0f, 2), 1200.0f);
}

}  // namespace
}  // namespace corvane
