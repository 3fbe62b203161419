/*
 * Turns a binary floating-point magnitude into its full decimal expansion by integer arithmetic,
 * and lays out a fixed-width real field from it. exact_value yields digits with a power of ten,
 * compare places that value among the range limits that choose between plain and exponent form,
 * and rounded_at cuts it to the digits shown. Each rounding starts again from the exact digits, so
 * none builds on an earlier one. Expansions hold magnitudes only; reference_field keeps the sign
 * as text.
 */
#include "tests/support/exact_decimal.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane::test {
namespace {

// A natural number in base 10^9, least significant limb first.
using natural = std::vector<std::uint32_t>;

void multiply(natural& a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : a) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % 1000000000u);
    carry = product / 1000000000u;
  }
  // The callers multiply by 2 or 5, so the carry left here is below 5 and adds at most one limb.
  while (carry) {
    a.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

std::string to_digits(const natural& a) {
  std::string text;
  for (auto limb = a.rbegin(); limb != a.rend(); ++limb) {
    std::string part = std::to_string(*limb);
    // Limbs after the top one need their leading zeros: limbs {5, 1} are 1000000005, not 15.
    if (!text.empty()) part.insert(0, 9 - part.size(), '0');
    text += part;
  }
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

exact_decimal normalised(exact_decimal v) {
  const std::size_t first = v.digits.find_first_not_of('0');
  v.digits = first == std::string::npos ? "0" : v.digits.substr(first);
  return v;
}

std::string with_point(const std::string& integer, int decimals) {
  std::string digits = integer;
  // Padding to decimals + 1 digits leaves one before the point: "5" with 2 decimals becomes "005",
  // then "0.05".
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  return digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

std::string right(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

// 10^(s−1) · (1 − 0.5·10^−d) = (10^(d+1) − 5) · 10^(s−2−d)
exact_decimal margin(int s, int d) { return {std::string(d, '9') + "5", s - 2 - d}; }

}  // namespace

exact_decimal exact_value(float magnitude) {
  std::uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t mantissa = bits & 0x7FFFFF;
  // The mantissa is taken as an integer, so its 23 fraction bits add to the bias of 127: 1.0 has
  // biased 127 and becomes 2^23 × 2^-23. Subnormals have no hidden bit and share the exponent -149
  // of the smallest normal values.
  int exponent = biased - 150;
  if (biased == 0) exponent = -149;
  else mantissa |= 0x800000;
  return exact_value(mantissa, exponent);
}

exact_decimal exact_value(std::uint64_t significand, int exponent) {
  natural n{static_cast<std::uint32_t>(significand % 1000000000u)};
  if (significand >= 1000000000u) n.push_back(static_cast<std::uint32_t>(significand / 1000000000u % 1000000000u));
  // A 64-bit significand is below 1.9·10^19, so three limbs hold it.
  if (significand >= 1000000000000000000u) n.push_back(static_cast<std::uint32_t>(significand / 1000000000000000000u));
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) multiply(n, 2);
    return {to_digits(n), 0};
  }
  for (int i = 0; i < -exponent; ++i) multiply(n, 5);  // m / 2^k = m · 5^k / 10^k
  // For 1 × 2^-3 the digits are 125 and the exponent stays -3, giving 0.125.
  return {to_digits(n), exponent};
}

int compare(const exact_decimal& a, const exact_decimal& b) {
  const int low = std::min(a.exponent, b.exponent);
  // Zeros bring both numbers to the lower exponent: 5·10^-1 against 45·10^-2 compares "50" with
  // "45". Without leading zeros the longer string is larger, and equal lengths compare as text.
  std::string x = normalised(a).digits + std::string(a.exponent - low, '0');
  std::string y = normalised(b).digits + std::string(b.exponent - low, '0');
  x = normalised({x, 0}).digits;
  y = normalised({y, 0}).digits;
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::string rounded_at(const exact_decimal& value, int position) {
  const int dropped = position - value.exponent;  // digits cut off on the right
  if (dropped <= 0) return normalised({value.digits + std::string(-dropped, '0'), 0}).digits;
  // The extra zeros keep kept non-empty when more digits are dropped than exist, and give it a
  // leading 0 that stops the run of nines below.
  std::string digits = std::string(dropped + 1, '0') + value.digits;  // room to carry into
  std::string kept = digits.substr(0, digits.size() - dropped);
  const std::string rest = digits.substr(digits.size() - dropped);
  const bool above_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
  // An exact half goes to the even neighbour: at position -2, 0.125 gives 12 and 0.375 gives 38.
  const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  const bool odd = (kept.back() - '0') % 2 == 1;
  if (above_half || (tie && odd)) {
    int i = static_cast<int>(kept.size()) - 1;
    while (kept[i] == '9') kept[i--] = '0';
    ++kept[i];
  }
  return normalised({kept, 0}).digits;
}

std::string reference_field(float value, int width, int digits) {
  const bool negative = value < 0;
  const std::string sign = negative ? "-" : "";
  const exact_decimal m = exact_value(std::fabs(value));
  auto fixed = [&](int decimals) {
    std::string text = sign + with_point(rounded_at(m, -decimals), decimals);
    if (decimals == 0) text = sign + rounded_at(m, 0) + ".";
    // The zero before the point is given up only when the text would not fit otherwise.
    if (static_cast<int>(text.size()) > width - 4 && text.substr(sign.size(), 2) == "0.")
      text.erase(sign.size(), 1);
    if (static_cast<int>(text.size()) > width - 4) return std::string(width, '*');
    return right(text, width - 4) + "    ";
  };
  if (m.digits == "0") return fixed(digits - 1);

  if (compare(m, margin(0, digits)) < 0 || compare(m, margin(digits + 1, digits)) >= 0) {
    const int integer_length = static_cast<int>(m.digits.size()) + m.exponent;  // m < 10^this
    int power = integer_length;
    std::string mantissa = rounded_at(m, power - digits);
    // Rounding can carry into one digit too many: with 3 digits, 99960 first gives 1000, so the
    // power goes from 5 to 6 and the result is 0.100E+06.
    if (static_cast<int>(mantissa.size()) > digits) {
      ++power;
      mantissa = rounded_at(m, power - digits);
    }
    const int magnitude = std::abs(power);
    std::string exponent = std::to_string(magnitude);
    if (exponent.size() < 2) exponent = "0" + exponent;
    return right(sign + "0." + mantissa + "E" + (power < 0 ? "-" : "+") + exponent, width);
  }
  // These ranges join end to end over what the exponent form left. Their limits lie half a unit
  // below a power of ten, so with 7 digits 9.9999996 takes 5 decimals and prints as 10.00000,
  // still 7 digits.
  for (int s = 0; s <= digits; ++s)
    if (compare(margin(s, digits), m) <= 0 && compare(m, margin(s + 1, digits)) < 0) return fixed(digits - s);
  return "no form";
}

}  // namespace corvane::test
