/*
 * Computes decimals of arctan(1/x) and π in fixed point on whole-number limbs. arctan sums the
 * alternating power series, pi_decimals combines two such sums by Machin's formula, and decimals
 * turns the fraction limbs into text. Numbers combined with each other must have the same limb
 * count, which follows from using one count.
 */
#include "tests/support/exact_pi.hpp"

#include <cstdint>
#include <vector>

namespace corvane::test {
namespace {

constexpr std::uint64_t limb_base = 1000000000;
constexpr int guard_limbs = 4;

// A fixed-point number in base 10^9: limb 0 is the integer part, the
// others are the fraction, most significant first.  Every step truncates,
// and the guard limbs keep the accumulated error far below the decimals read.
using fixed = std::vector<std::uint64_t>;

void divide(fixed& a, std::uint64_t d) {
  std::uint64_t rem = 0;
  for (auto& limb : a) {
    // The remainder is below d, so this fits 64 bits for d up to about 1.8·10^10; arctan divides
    // by x * x.
    const std::uint64_t x = rem * limb_base + limb;
    limb = x / d;
    rem = x % d;
  }
}

void multiply(fixed& a, std::uint64_t m) {
  std::uint64_t carry = 0;
  for (auto limb = a.rbegin(); limb != a.rend(); ++limb) {
    const std::uint64_t x = *limb * m + carry;
    *limb = x % limb_base;
    carry = x / limb_base;
  }
}

void add(fixed& a, const fixed& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const std::uint64_t x = a[i] + b[i] + carry;
    a[i] = x % limb_base;
    carry = x / limb_base;
  }
}

void subtract(fixed& a, const fixed& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const std::uint64_t y = b[i] + borrow;
    // The borrow must be settled before a[i] changes: 3 - 5 leaves 999999998 and borrows 1. The
    // result must not be negative, as a borrow out of limb 0 is lost.
    borrow = a[i] < y;
    a[i] = a[i] + (borrow ? limb_base : 0) - y;
  }
}

bool is_zero(const fixed& a) {
  for (auto limb : a)
    if (limb) return false;
  return true;
}

fixed arctan(std::uint64_t x, int count) {
  fixed power(1 + (count + 8) / 9 + guard_limbs, 0);
  power[0] = 1;
  divide(power, x);
  fixed sum = power;
  // x must be above 1, so that truncation finally brings power to zero and ends the loop.
  for (std::uint64_t k = 1; !is_zero(power); ++k) {
    divide(power, x * x);
    fixed term = power;
    divide(term, 2 * k + 1);
    if (k % 2) subtract(sum, term);
    else add(sum, term);
  }
  return sum;
}

std::string decimals(const fixed& a, int count) {
  std::string text;
  for (std::size_t i = 1; i < a.size(); ++i) {
    std::string part = std::to_string(a[i]);
    text += std::string(9 - part.size(), '0') + part;
  }
  return text.substr(0, count);
}

}  // namespace

std::string arctan_decimals(int x, int count) { return decimals(arctan(x, count), count); }

std::string pi_decimals(int count) {
  fixed pi = arctan(5, count);
  multiply(pi, 4);
  // 4·arctan(1/5) is about 0.7896 and arctan(1/239) about 0.0042, so the difference stays
  // positive.
  subtract(pi, arctan(239, count));
  multiply(pi, 4);
  return decimals(pi, count);
}

}  // namespace corvane::test
