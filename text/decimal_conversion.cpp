#include "text/decimal_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

// ---- binary to decimal: exact expansions in base 10^9, least significant limb first

using decimal_limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t limb_base = 1000000000;

// a × factor, factor below 2^32 (a limb times it stays below 2^64).
void multiply(decimal_limbs& a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : a) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % limb_base);
    carry = product / limb_base;
  }
  for (; carry; carry /= limb_base) a.push_back(static_cast<std::uint32_t>(carry % limb_base));
}

// a × base^count, by the largest power of base below 2^31 at a time.
void multiply_by_power(decimal_limbs& a, std::uint32_t base, int count) {
  std::uint32_t step = 1;
  int step_count = 0;
  while (step <= (1u << 31) / base) step *= base, ++step_count;
  for (; count >= step_count; count -= step_count) multiply(a, step);
  for (; count > 0; --count) multiply(a, base);
}

std::string digits_of(const decimal_limbs& a) {
  std::string text;
  for (auto limb = a.rbegin(); limb != a.rend(); ++limb) {
    char part[10];
    std::uint32_t v = *limb;
    for (int i = 8; i >= 0; --i, v /= 10) part[i] = static_cast<char>('0' + v % 10);
    text.append(part, 9);
  }
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

// value = digits × 10^exponent, exactly: S·2^E is S·2^E for E ≥ 0, and
// S·5^−E × 10^E below.
struct exact_expansion {
  std::string digits;
  int exponent;
};

exact_expansion expansion_of(binary_value value) {
  decimal_limbs n;
  for (std::uint64_t s = value.significand; s; s /= limb_base) n.push_back(static_cast<std::uint32_t>(s % limb_base));
  if (value.exponent >= 0) {
    multiply_by_power(n, 2, value.exponent);
    return {digits_of(n), 0};
  }
  multiply_by_power(n, 5, -value.exponent);
  return {digits_of(n), value.exponent};
}

// The decimal digits plus one.
void increment(std::string& digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) digits.insert(digits.begin(), '1');
  else ++digits[i - 1];
}

// ---- decimal to binary: naturals in base 2^32, least significant limb first

using binary_limbs = std::vector<std::uint32_t>;

void trim(binary_limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void multiply_add(binary_limbs& a, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : a) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry) a.push_back(static_cast<std::uint32_t>(carry));
}

int bit_length(const binary_limbs& a) {
  if (a.empty()) return 0;
  int bits = 32 * static_cast<int>(a.size() - 1);
  for (std::uint32_t top = a.back(); top; top >>= 1) ++bits;
  return bits;
}

bool bit(const binary_limbs& a, int index) {
  const std::size_t limb = static_cast<std::size_t>(index) / 32;
  return limb < a.size() && (a[limb] >> (index % 32) & 1);
}

binary_limbs shifted_left(const binary_limbs& a, int bits) {
  binary_limbs r(static_cast<std::size_t>(bits / 32), 0);
  const int shift = bits % 32;
  std::uint32_t carry = 0;
  for (std::uint32_t limb : a) {
    r.push_back(limb << shift | carry);
    carry = shift ? limb >> (32 - shift) : 0;
  }
  r.push_back(carry);
  trim(r);
  return r;
}

int compare(const binary_limbs& a, const binary_limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a − b, for a ≥ b.
void subtract(binary_limbs& a, const binary_limbs& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t d = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
    borrow = d < 0;
    a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  trim(a);
}

// The quotient of a ÷ b, b > 0, bit by bit; a is left as the remainder.
binary_limbs divided(binary_limbs& a, const binary_limbs& b) {
  binary_limbs quotient;
  for (int i = bit_length(a) - bit_length(b); i >= 0; --i) {
    const binary_limbs part = shifted_left(b, i);
    if (compare(a, part) < 0) continue;
    subtract(a, part);
    if (quotient.size() <= static_cast<std::size_t>(i / 32)) quotient.resize(i / 32 + 1, 0);
    quotient[i / 32] |= 1u << (i % 32);
  }
  return quotient;
}

}  // namespace

binary_value binary_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

std::string scaled_digits(binary_value value, int scale) {
  exact_expansion e = expansion_of(value);
  if (e.digits == "0") return e.digits;
  const long shift = static_cast<long>(e.exponent) + scale;
  if (shift >= 0) return e.digits.append(static_cast<std::size_t>(shift), '0');
  const std::size_t cut = static_cast<std::size_t>(-shift);
  const std::size_t n = e.digits.size();
  if (cut > n) return "0";  // below a tenth of the unit: rounds down
  std::string kept = cut == n ? "0" : e.digits.substr(0, n - cut);
  const std::string_view dropped = std::string_view(e.digits).substr(n - cut);
  const bool beyond_half = dropped.find_first_not_of('0', 1) != std::string_view::npos;
  if (dropped[0] > '5' || (dropped[0] == '5' && (beyond_half || (kept.back() - '0') % 2 == 1))) increment(kept);
  return kept;
}

int decimal_power(binary_value value) {
  const exact_expansion e = expansion_of(value);
  return static_cast<int>(e.digits.size()) - 1 + e.exponent;
}

double nearest_double(std::string_view digits, int exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  digits.remove_prefix(first);
  // Up to 15 digits are exact in a double, and so are 10^0..10^22: one
  // product or quotient of the two is the value rounded once.
  if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    const double v = static_cast<double>(n);
    return exponent >= 0 ? v * powers[exponent] : v / powers[-exponent];
  }
  // 10^309 is above every double, and 10^−325 below half the least one.
  const long size = static_cast<long>(digits.size());
  if (size + exponent > 310) return HUGE_VAL;
  if (size + exponent < -325) return 0;

  binary_limbs n;
  for (char c : digits) multiply_add(n, 10, static_cast<std::uint32_t>(c - '0'));
  binary_limbs scale{1};
  for (int i = 0; i < std::abs(exponent); ++i) multiply_add(exponent > 0 ? n : scale, 10, 0);

  // value = quotient × 2^−shift, with at least 55 bits in the quotient so
  // that the bits below the kept 53 decide the rounding; a remainder left
  // over is more below them.
  const int shift = std::max(0, bit_length(scale) - bit_length(n) + 56);
  binary_limbs remainder = shifted_left(n, shift);
  const binary_limbs quotient = divided(remainder, scale);
  const int length = bit_length(quotient);
  const int unit = std::max(length - shift - 53, -1074);  // the power of two of the last kept bit
  const int dropped = unit + shift;
  if (dropped <= 0) {  // exact: quotient < 2^53
    double v = 0;
    for (int i = length - 1; i >= 0; --i) v = v * 2 + (bit(quotient, i) ? 1 : 0);
    return std::ldexp(v, -shift);
  }
  std::uint64_t kept = 0;
  for (int i = length - 1; i >= dropped; --i) kept = kept << 1 | (bit(quotient, i) ? 1 : 0);
  bool below_half = !remainder.empty();
  for (int i = 0; i < dropped - 1 && !below_half; ++i) below_half = bit(quotient, i);
  if (bit(quotient, dropped - 1) && (below_half || (kept & 1))) ++kept;
  return std::ldexp(static_cast<double>(kept), unit);
}

}  // namespace corvane
