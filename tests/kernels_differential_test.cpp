// The program's kernels against the plain loops, on random arrays with the
// abnormal words that long runs make: the results must be bit-identical.
// On x86 both forms are held against them, whichever this processor runs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/plain_words.hpp"
#include "engine/words.hpp"
#include "tests/support/kernel_sets.hpp"

namespace corvane {
namespace {

using test::kernel_set;
using test::kernel_sets;

class KernelsDifferentialTest : public ::testing::Test {
 protected:
  // Words 1..n; mostly 0..9999, some negative quotient words (down to
  // -9999) and some above 9999 (up to 19999), as subtraction leaves them.
  std::vector<word> random_words(int n) {
    std::vector<word> w(n + 2, -77);
    std::uniform_int_distribution<int> normal(0, 9999), abnormal(-9999, 19999), kind(0, 9);
    for (int i = 1; i <= n; ++i) w[i] = kind(random_) == 0 ? abnormal(random_) : normal(random_);
    return w;
  }

  int random_count() { return std::uniform_int_distribution<int>(0, 700)(random_); }

  std::mt19937 random_{4242};
};

TEST_F(KernelsDifferentialTest, DivideSmall) {
  std::uniform_int_distribution<int> small(1, 1677), large(1678, 400000);
  for (const kernel_set& set : kernel_sets()) {
    for (int round = 0; round < 600; ++round) {
      const int n = random_count();
      const int d = round % 2 ? small(random_) : large(random_);
      auto fast = random_words(n);
      auto plain = fast;
      set.divide_small(fast.data(), n, d);
      plain::divide_small(plain.data(), n, d);
      ASSERT_EQ(fast, plain) << set.name << ", n = " << n << ", d = " << d;
    }
  }
}

TEST_F(KernelsDifferentialTest, MultiplyAddAndSubtract) {
  for (const kernel_set& set : kernel_sets()) {
    for (int round = 0; round < 600; ++round) {
      const int n = random_count();
      const int m = std::uniform_int_distribution<int>(0, 1600)(random_);
      auto a = random_words(n);
      const auto b = random_words(n);
      auto fast = a, plain = a;
      set.multiply_small(fast.data(), n, m);
      plain::multiply_small(plain.data(), n, m);
      ASSERT_EQ(fast, plain) << set.name << ", multiply, n = " << n << ", m = " << m;
      set.add_words(fast.data(), b.data(), n);
      plain::add_words(plain.data(), b.data(), n);
      ASSERT_EQ(fast, plain) << set.name << ", add, n = " << n;
      subtract_words(fast.data(), b.data(), n);
      plain::subtract_words(plain.data(), b.data(), n);
      ASSERT_EQ(fast, plain) << "subtract, n = " << n;
    }
  }
}

TEST_F(KernelsDifferentialTest, CopyAndClear) {
  for (int round = 0; round < 100; ++round) {
    const int n = random_count();
    const auto s = random_words(n);
    auto fast = random_words(n + 5);
    auto plain = fast;
    copy_words(fast.data(), s.data(), n);
    plain::copy_words(plain.data(), s.data(), n);
    ASSERT_EQ(fast, plain);
    const int first = std::uniform_int_distribution<int>(1, n + 2)(random_);
    clear_words(fast.data(), n, first);
    plain::clear_words(plain.data(), n, first);
    ASSERT_EQ(fast, plain);
  }
}

}  // namespace
}  // namespace corvane
