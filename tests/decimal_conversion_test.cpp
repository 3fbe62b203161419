// The portable conversions against the C++ library's own, on platforms
// whose library has them (the WebAssembly one has not).
#include "text/decimal_conversion.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "text/general_real_field.hpp"

namespace corvane {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// Decimal texts of the field's shape: short ones, within and beyond the
// 15 digits and the powers 10^±22 that a double holds exactly, long ones,
// and exponents to beyond both ends of the range.
std::string random_field(std::mt19937_64& random) {
  std::string text = random() % 4 == 0 ? "-" : "";
  const int integer = static_cast<int>(random() % 4), fraction = static_cast<int>(random() % (random() % 2 ? 12 : 40));
  for (int i = 0; i < integer; ++i) text += static_cast<char>('0' + random() % 10);
  text += '.';
  for (int i = 0; i < fraction || (integer == 0 && i == 0); ++i) text += static_cast<char>('0' + random() % 10);
  if (random() % 3) {
    const int exponent = static_cast<int>(random() % (random() % 2 ? 60 : 700)) - (random() % 2 ? 30 : 350);
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
  }
  return text;
}

TEST(DecimalConversionTest, ReadingMatchesTheLibrary) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 200000; ++i) {
    const std::string text = random_field(random);
    // from_chars wants the exponent with a small e, and no sign before it for +.
    std::string library_text = text;
    const std::size_t e = library_text.find('E');
    if (e != std::string::npos) library_text.replace(e, library_text[e + 1] == '+' ? 2 : 1, 1, 'e');
    double expected = 0;
    const auto [end, error] = std::from_chars(library_text.data(), library_text.data() + library_text.size(), expected);
    ASSERT_EQ(end, library_text.data() + library_text.size()) << text;
    const std::optional<double> value = field_value(text);
    if (error == std::errc::result_out_of_range) EXPECT_EQ(value, std::nullopt) << text;
    else EXPECT_EQ(value, expected) << text;
  }
}

float float_from_bits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The digits of a value rounded at a decimal place, and its power of ten,
// as the library's fixed and scientific forms give them.
TEST(DecimalConversionTest, DigitsMatchTheLibrary) {
  std::mt19937 random(26);
  for (int i = 0; i < 100000; ++i) {
    const float v = float_from_bits(random() % 0x7F800000u);
    const int decimals = static_cast<int>(random() % 12);
    char text[128];
    const auto fixed = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    std::string digits;
    for (const char* c = text; c != fixed.ptr; ++c)
      if (*c != '.') digits += *c;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    EXPECT_EQ(scaled_digits(binary_of(v), decimals), digits) << std::hexfloat << v << ", " << decimals;
    if (v == 0.0f) continue;
    const auto scientific = std::to_chars(text, text + sizeof text, static_cast<double>(v), std::chars_format::scientific, 40);
    const std::string exact(text, scientific.ptr);  // 41 digits: no rounding up to the next power
    EXPECT_EQ(decimal_power(binary_of(v)), std::stoi(exact.substr(exact.find('e') + 1))) << std::hexfloat << v;
  }
}

#else

TEST(DecimalConversionTest, ReadingMatchesTheLibrary) { GTEST_SKIP() << "this C++ library has no floating from_chars"; }

#endif

}  // namespace
}  // namespace corvane
