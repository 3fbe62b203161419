#include "text/general_real_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/support/exact_decimal.hpp"

namespace corvane {
namespace {

struct field_case {
  float value;
  int width, digits;
  const char* field;
};

TEST(GeneralRealFieldTest, TableOfFields) {
  const field_case cases[] = {
      {2.5f, 16, 8, "   2.5000000    "},
      {0.3125f, 16, 8, "  0.31250000    "},
      {0.0625f, 16, 8, "  0.62500000E-01"},
      {0.0f, 16, 8, "   0.0000000    "},
      {30000.0f, 15, 7, "   30000.00    "},
      {1234567.0f, 15, 7, "   1234567.    "},
      {39321600.0f, 15, 7, "  0.3932160E+08"},
      {600.0f, 15, 7, "   600.0000    "},
      {30000.002f, 15, 7, "   30000.00    "},
      // the switch to the exponent form at 10^d − 0.5
      {9999999.0f, 15, 7, "   9999999.    "},
      {10000000.0f, 15, 7, "  0.1000000E+08"},
      // a tie at the eighth digit goes to the even digit
      {2.00390625f, 16, 8, "   2.0039062    "},
      {2.00390625f * 3.0f, 16, 8, "   6.0117188    "},
      // below 0.1 · (1 − 0.5·10^−d) the exponent form, from there the fixed one
      {0.099999994f, 16, 8, "  0.99999994E-01"},
      {0.1f, 16, 8, "  0.10000000    "},
      {0.99999994f, 15, 7, "  0.9999999    "},
      {0.0f, 15, 7, "   0.000000    "},
      // negative values
      {-2.5f, 16, 8, "  -2.5000000    "},
      {-0.3125f, 16, 8, " -0.31250000    "},
      {-0.0625f, 16, 8, " -0.62500000E-01"},
      {-39321600.0f, 15, 7, " -0.3932160E+08"},
      // forms that do not fit, or only without their leading zero
      {-0.3125f, 14, 8, "-.31250000    "},
      {-0.3125f, 13, 8, "*************"},
      {-1.0e-30f, 14, 8, "**************"},
      {1.0e38f, 16, 8, "  0.99999997E+38"},
      {1.0e-45f, 16, 8, "  0.14012985E-44"},
  };
  for (const field_case& c : cases)
    EXPECT_EQ(general_real_field(c.value, c.width, c.digits), c.field)
        << c.value << " in (" << c.width << ", " << c.digits << ")";
}

TEST(GeneralRealFieldTest, NotANumberAndInfinity) {
  EXPECT_EQ(general_real_field(NAN, 16, 8), "             NaN");
  EXPECT_EQ(general_real_field(INFINITY, 15, 7), "       Infinity");
  EXPECT_EQ(general_real_field(-INFINITY, 15, 7), "      -Infinity");
}

float from_bits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Values across every binary exponent, values with few mantissa bits (which
// make exact decimal ties), and the neighbours of powers of ten and of the
// switch points.
std::vector<float> broad_sample() {
  std::vector<float> values;
  std::mt19937 random(20261218);
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
    for (int i = 0; i < 12; ++i) values.push_back(from_bits(exponent << 23 | (random() & 0x7FFFFF)));
  for (int i = 0; i < 3000; ++i) {
    const std::uint32_t exponent = 100 + random() % 70;  // 2^-27 .. 2^42
    const std::uint32_t mantissa = (random() & 0x7FF) << (random() % 13);
    values.push_back(from_bits(exponent << 23 | (mantissa & 0x7FFFFF)));
  }
  for (int power = -12; power <= 12; ++power) {
    const float p = std::pow(10.0f, static_cast<float>(power));
    for (float margin : {1.0f, 1.0f - 0.5e-7f, 1.0f - 0.5e-8f, 1.0f - 0.5e-6f}) {
      float v = p * margin;
      for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0f);
      for (int i = 0; i < 9; ++i, v = std::nextafter(v, INFINITY)) values.push_back(v);
    }
  }
  for (float v : std::vector<float>(values)) values.push_back(-v);
  return values;
}

TEST(GeneralRealFieldTest, RoundingMatchesTheExactDecimalExpansion) {
  const std::vector<float> values = broad_sample();
  ASSERT_GT(values.size(), 8000u);
  int checked = 0;
  for (float v : values) {
    for (auto [width, digits] : {std::pair{16, 8}, std::pair{15, 7}}) {
      ASSERT_EQ(general_real_field(v, width, digits), test::reference_field(v, width, digits))
          << std::hexfloat << v << " in (" << width << ", " << digits << ")";
      ++checked;
    }
  }
  EXPECT_GT(checked, 16000);
}

}  // namespace
}  // namespace corvane
