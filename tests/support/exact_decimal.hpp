// Exact decimal expansions of binary32 values, and the general real field
// built from them by its rules alone, as a reference for the real one.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::test {

// digits × 10^exponent, digits without leading zeros ("0" for zero).
struct exact_decimal {
  std::string digits;
  int exponent = 0;
};

exact_decimal exact_value(float magnitude);

// significand × 2^exponent, exactly: any binary value, or the midpoint of
// two neighbouring ones.
exact_decimal exact_value(std::uint64_t significand, int exponent);

// -1, 0 or 1 as a <, = or > b.
int compare(const exact_decimal& a, const exact_decimal& b);

// The integer nearest to value / 10^position, ties to even, as digits.
std::string rounded_at(const exact_decimal& value, int position);

// The general real field of value, from the exact expansion.
std::string reference_field(float value, int width, int digits);

}  // namespace corvane::test
