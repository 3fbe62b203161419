#include "text/general_real_field.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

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


TEST(GeneralRealFieldTest, NamedKinds) {
  EXPECT_EQ(general_real_field(2.00390625f, duration_field), "   2.0039062    ");
  EXPECT_EQ(general_real_field(39321600.0f, value_field), "  0.3932160E+08");
}

// ---- reading a field back

struct binary_parts {
  std::uint64_t significand;
  int exponent;
};

// d = significand × 2^exponent, for a finite d > 0, with the unit of the
// significand d's unit in the last place.
binary_parts parts_of(double d) {
  int e;
  const double f = std::frexp(d, &e);
  const int exponent = std::max(e - 53, -1074);  // a subnormal's unit is the least one
  return {static_cast<std::uint64_t>(std::ldexp(f, e - exponent)), exponent};
}

// The decimal digits minus one, for digits above zero.
std::string decremented(std::string digits) {
  std::size_t i = digits.size();
  while (digits[i - 1] == '0') digits[--i] = '9';
  --digits[i - 1];
  return digits;
}

// "0.DIGITS" and the exponent that make the exact value.
std::string exponent_field(const test::exact_decimal& x) {
  const int power = static_cast<int>(x.digits.size()) + x.exponent;
  return "0." + x.digits + "E" + (power < 0 ? "-" : "+") + std::to_string(std::abs(power));
}

double from_bits64(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::uint64_t bits_of(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Doubles of every binary exponent, subnormal ones, and the ends of the range.
std::vector<double> double_sample() {
  std::vector<double> values = {DBL_TRUE_MIN, DBL_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MAX, 1.0, 0.1, 600.0};
  std::mt19937_64 random(20261219);
  for (std::uint64_t exponent = 0; exponent < 2047; exponent += 3)
    values.push_back(from_bits64(exponent << 52 | (random() & ((std::uint64_t{1} << 52) - 1))));
  for (int i = 0; i < 200; ++i) values.push_back(from_bits64(random() % (std::uint64_t{1} << 52)));  // subnormal
  return values;
}

// The exact value of a double reads back as it; the exact midpoint to the
// next one rounds to the one with the even significand; a little more or
// less rounds to the nearer one; beyond the range there is no value.
TEST(GeneralRealFieldTest, ReadingRoundsExactlyAndTiesToEven) {
  for (const double d : double_sample()) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << d);
    const binary_parts p = parts_of(d);
    const std::string exact = exponent_field(test::exact_value(p.significand, p.exponent));
    EXPECT_EQ(field_value(exact), d);
    EXPECT_EQ(field_value("-" + exact), -d);

    const double up = std::nextafter(d, INFINITY);
    const std::optional<double> upper = std::isinf(up) ? std::nullopt : std::optional<double>(up);
    test::exact_decimal mid = test::exact_value(2 * p.significand + 1, p.exponent - 1);
    EXPECT_EQ(field_value(exponent_field(mid)), bits_of(d) % 2 == 0 ? std::optional<double>(d) : upper);
    EXPECT_EQ(field_value(exponent_field({mid.digits + "1", mid.exponent - 1})), upper);
    EXPECT_EQ(field_value(exponent_field({decremented(mid.digits + "000"), mid.exponent - 3})), d);
  }
  // Half the least subnormal is a tie that rounds to zero: out of range.
  const test::exact_decimal half_least = test::exact_value(1, -1075);
  EXPECT_EQ(field_value(exponent_field(half_least)), std::nullopt);
  EXPECT_EQ(field_value(exponent_field({half_least.digits + "1", half_least.exponent - 1})), DBL_TRUE_MIN);
  EXPECT_EQ(field_value("0.1E-99999999999999999999"), std::nullopt);
  EXPECT_EQ(field_value("0.1E+99999999999999999999"), std::nullopt);
  EXPECT_EQ(field_value("0.0E+99999999999999999999"), 0.0);
  EXPECT_EQ(field_value("000000000000000000000000000000000000000600.0000"), 600.0);
}

// Every binary32 value as the exact decimal the history could hold.
TEST(GeneralRealFieldTest, ReadingGivesBackEveryFloatFromItsExactDecimals) {
  for (const float v : broad_sample()) {
    if (v <= 0.0f) continue;
    EXPECT_EQ(field_value(exponent_field(test::exact_value(v))), static_cast<double>(v)) << std::hexfloat << v;
  }
}

// ---- a value rewritten in the form of a field

// The text of value in form, from its exact expansion.
std::string reference_text(double value, field_form form) {
  const std::string sign = std::signbit(value) ? "-" : "";
  const binary_parts p = value == 0 ? binary_parts{0, 0} : parts_of(std::fabs(value));
  const test::exact_decimal x = test::exact_value(p.significand, p.exponent);
  if (form.digits >= 0) {
    std::string digits = test::rounded_at(x, -form.digits);
    if (static_cast<int>(digits.size()) <= form.digits) digits.insert(0, form.digits + 1 - digits.size(), '0');
    return sign + digits.insert(digits.size() - form.digits, 1, '.');
  }
  const int digits = -form.digits;
  if (value == 0) return "0." + std::string(digits, '0') + "E+00";
  int power = static_cast<int>(x.digits.size()) + x.exponent;
  std::string mantissa = test::rounded_at(x, power - digits);
  if (static_cast<int>(mantissa.size()) > digits) mantissa = test::rounded_at(x, ++power - digits);
  const std::string exponent = std::to_string(std::abs(power));
  return sign + "0." + mantissa + "E" + (power < 0 ? "-" : "+") + (exponent.size() < 2 ? "0" : "") + exponent;
}

TEST(GeneralRealFieldTest, RewritingRoundsFromTheExactValue) {
  struct rewrite_case {
    double value;
    int form;
    const char* text;
  };
  const rewrite_case cases[] = {
      {0.125, 2, "0.12"},          {0.375, 2, "0.38"},          {2.5, 0, "2."},
      {3.5, 0, "4."},              {-0.0, 4, "0.0000"},          {-0.00001, 4, "-0.0000"},        {0.0, -7, "0.0000000E+00"},
      {9999999.5, -7, "0.1000000E+08"}, {1e300, -7, "0.1000000E+301"}, {302.625, 4, "302.6250"},
  };
  for (const rewrite_case& c : cases) EXPECT_EQ(field_text(c.value, {static_cast<std::int8_t>(c.form)}), c.text);

  for (const double d : double_sample()) {
    const double near_one = d * 1e3;  // values around 1, for many fixed decimals
    for (const int form : {0, 1, 4, 8, -1, -7, -8, -15}) {
      for (const double v : {d, -d, std::isinf(near_one) ? 1.0 : near_one}) {
        if (form >= 0 && std::fabs(v) >= 1e6) continue;  // more digits than a double holds: another form
        ASSERT_EQ(field_text(v, {static_cast<std::int8_t>(form)}), reference_text(v, {static_cast<std::int8_t>(form)}))
            << std::hexfloat << v << " in form " << form;
      }
    }
  }
}

// The form for a value is the form its own field takes: the field written,
// then its form read back, for every exponent of a float and at both ends
// of each switch between the forms.
TEST(GeneralRealFieldTest, TheFormForAValueIsItsFieldsForm) {
  std::vector<float> values = {0.0f, -0.0f, 0.1f, 0.099999994f, 0.09999999f, 9999999.0f, 10000000.0f, 9999999.5f, 1e-30f};
  for (int e = -40; e <= 38; ++e)
    for (const float m : {1.0f, 9.9999995f, 9.99999f, 5.0f})
      values.push_back(m * std::pow(10.0f, static_cast<float>(e)));
  for (const float edge : {0.1f, 9999999.5f, 1.0f, 10.0f}) {  // the floats around each switch
    float v = edge;
    for (int i = 0; i < 50; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 100; ++i, v = std::nextafter(v, 1e30f)) values.push_back(v);
  }
  for (const float v : values) {
    if (!std::isfinite(v)) continue;
    const std::string field = general_real_field(v, value_field);
    const std::size_t first = field.find_first_not_of(' '), last = field.find_last_not_of(' ');
    EXPECT_EQ(form_for(v, value_field.digits).digits, form_of(field.substr(first, last + 1 - first)).digits)
        << std::hexfloat << v << " '" << field << "'";
  }
}

}  // namespace
}  // namespace corvane
