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

// A after op(A, B) on their n words.
std::vector<word> combined(void (*op)(word*, const word*, std::int32_t), std::vector<word> a,
                           const std::vector<word>& b) {
  auto result = words(a);
  const auto other = words(b);
  op(result.data(), other.data(), static_cast<std::int32_t>(a.size()));
  return result;
}

class WordsTest : public ::testing::Test {
 protected:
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

  EXPECT_EQ(combined(add_words, {9999, 9999}, {0, 1}), words({0, 0}));  // carry dropped
  EXPECT_EQ(combined(add_words, {1234, 5678}, {4321, 4322}), words({5556, 0}));
}

TEST_F(WordsTest, SubtractsByBorrowingOnly) {
  EXPECT_EQ(combined(subtract_words, {7895, 0}, {41, 8410}), words({7853, 1590}));
  // A word above 9999 is not carried: it stays as it is.
  EXPECT_EQ(combined(subtract_words, {1, 16703}, {0, 3}), words({1, 16700}));
  // The borrow out of word 1 is dropped.
  EXPECT_EQ(combined(subtract_words, {0, 0}, {0, 1}), words({9999, 9999}));
}

TEST_F(WordsTest, CopiesAndClearsOnlyTheWordsNamed) {
  const auto s = words({1, 2, 3});
  auto d = words({9, 9, 9});
  copy_words(d.data(), s.data(), 2);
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
    copy_words(a.data(), b.data(), n);
    EXPECT_EQ(a, original) << "n = " << n;
  }
  auto a = original;
  clear_words(a.data(), 1, 2);
  EXPECT_EQ(a, original);
}

}  // namespace
}  // namespace corvane
