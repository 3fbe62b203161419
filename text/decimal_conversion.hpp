// Exact conversions between binary floating-point values and decimal
// digits, in portable code: the digits of a value rounded at any decimal
// place, and the double nearest to a decimal number.  Both round to
// nearest with ties to even, from the exact values, whatever the C and C++
// libraries of the platform offer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// A finite binary magnitude: significand × 2^exponent.
struct binary_value {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// |value|, exactly; value is finite.  A binary32 value converts to double
// exactly, so this serves both.
binary_value binary_of(double value);

// The integer nearest to value × 10^scale, ties to even, as decimal digits
// without leading zeros ("0" for zero).
std::string scaled_digits(binary_value value, int scale);

// The p with 10^p ≤ value < 10^(p+1), for value > 0.
int decimal_power(binary_value value);

// The double nearest to digits × 10^exponent, ties to even; digits are
// decimal digits, leading zeros allowed.  Infinity above the range.
double nearest_double(std::string_view digits, int exponent);

}  // namespace corvane
