#include "engine/words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

// Words 1..n as the tests write them; element 0 stands unused in front, and
// a sentinel behind shows that nothing past n is touched.
std::vector<word> words(std::vector<word> w) {
  w.insert(w.begin(), 0);
  w.push_back(-77);
  return w;
}

class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override { assign_settings(); }
};

TEST_F(WordsTest, DividesWordsAndDropsTheLastRemainder) {
  struct row {
    std::vector<word> a;
    int d;
    std::vector<word> expected;
  };
  const row rows[] = {
      {{10000, 0}, 5, {2000, 0}},
      {{10000, 0}, 239, {41, 8410}},      // remainders 201, then 10 (dropped)
      {{10000, 0, 0}, 25, {400, 0, 0}},
      {{1, 0, 0}, 3, {0, 3333, 3333}},    // 1/30000 cut off, not rounded
      {{10000}, 7, {1428}},
  };
  for (const row& r : rows) {
    auto a = words(r.a);
    divide_small(a.data(), static_cast<int>(r.a.size()), r.d);
    EXPECT_EQ(a, words(r.expected)) << "divisor " << r.d;
  }
}

TEST_F(WordsTest, MultipliesAndAddsDroppingTheCarryOutOfWordOne) {
  auto a = words({7853, 9816});
  multiply_small(a.data(), 2, 4);
  EXPECT_EQ(a, words({1415, 9264}));  // carry 3 dropped

  auto b = words({9999, 9999});
  const auto one = words({0, 1});
  add_words(b.data(), one.data(), 2);
  EXPECT_EQ(b, words({0, 0}));

  auto c = words({1234, 5678});
  const auto d = words({4321, 4322});
  add_words(c.data(), d.data(), 2);
  EXPECT_EQ(c, words({5556, 0}));
}

TEST_F(WordsTest, SubtractsByBorrowingOnly) {
  auto a = words({7895, 0});
  const auto b = words({41, 8410});
  subtract_words(a.data(), b.data(), 2);
  EXPECT_EQ(a, words({7853, 1590}));

  // A word above 9999 is not carried: it stays as it is.
  auto high = words({1, 16703});
  const auto low = words({0, 3});
  subtract_words(high.data(), low.data(), 2);
  EXPECT_EQ(high, words({1, 16700}));

  auto borrow_out = words({0, 0});
  const auto tiny = words({0, 1});
  subtract_words(borrow_out.data(), tiny.data(), 2);
  EXPECT_EQ(borrow_out, words({9999, 9999}));  // borrow out of word 1 dropped
}

TEST_F(WordsTest, CopiesAndClearsOnlyTheWordsNamed) {
  const auto s = words({1, 2, 3});
  auto d = words({9, 9, 9});
  copy_words(s.data(), d.data(), 2);
  EXPECT_EQ(d, words({1, 2, 9}));

  auto a = words({5, 6, 7, 8});
  clear_words(a.data(), 3, 2);
  EXPECT_EQ(a, words({5, 0, 0, 8}));
}

TEST_F(WordsTest, EmptyCountsChangeNothing) {
  const auto original = words({1234, 5678});
  for (int n : {0, -1}) {
    auto a = original;
    const auto b = words({1, 1});
    multiply_small(a.data(), n, 4);
    divide_small(a.data(), n, 7);
    add_words(a.data(), b.data(), n);
    subtract_words(a.data(), b.data(), n);
    copy_words(b.data(), a.data(), n);
    EXPECT_EQ(a, original) << "n = " << n;
  }
  auto a = original;
  clear_words(a.data(), 1, 2);
  EXPECT_EQ(a, original);
}

}  // namespace
}  // namespace corvane
