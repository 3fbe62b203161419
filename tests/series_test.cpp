#include "engine/series.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/exact_pi.hpp"

namespace corvane {
namespace {

class SeriesTest : public ::testing::Test {
 protected:
};

TEST_F(SeriesTest, ExpansionLengthsByDigitCount) {
  struct row {
    int n, five, two_three_nine;
  };
  const row rows[] = {{2, 6, 3},       {3, 9, 3},       {26, 74, 23},     {251, 717, 212},
                      {301, 860, 254}, {501, 1432, 422}, {751, 2147, 632}, {64001, 183127, 53819}};
  for (const row& r : rows) {
    EXPECT_EQ(expansion_length(r.n, 5), r.five) << "n = " << r.n;
    EXPECT_EQ(expansion_length(r.n, 239), r.two_three_nine) << "n = " << r.n;
  }
}

// The map's two values against the logarithms they stand for: n words are
// 10^(4n), and the scale is 1 / ln a.
TEST_F(SeriesTest, TheMapHoldsTheLengthOfTheWordsAndTheScaleOfTheDenominator) {
  for (int a : {5, 239}) {
    for (int n : {2, 26, 751, 64001}) {
      const expansion_map map = expansion_map_for(n, a);
      EXPECT_NEAR(map.target_log, 4.0 * n * std::log(10.0), 4.0 * n * std::log(10.0) * 1e-6) << n;
      EXPECT_NEAR(map.log_scale, 1.0 / std::log(a), 1e-7) << a;
    }
  }
}

int evaluations = 0;

// The map, counting its evaluations.
struct counted_map {
  expansion_map map;
  float operator()(float x) const {
    ++evaluations;
    return map(x);
  }
};

// Correctly rounded by way of a wider logarithm, to check natural_log against.
struct reference_map {
  expansion_map map;
  float operator()(float x) const {
    const float ln = static_cast<float>(std::log(static_cast<long double>(x)));
    return ((map.target_log - ln) * map.log_scale + 1.0f) * 0.5f;
  }
};

TEST_F(SeriesTest, EveryCountConvergesAtTheSecondEvaluation) {
  for (int a : {5, 239}) {
    for (int n = 2; n <= 64001; ++n) {
      const std::int32_t length = expansion_length(n, a);
      const expansion_map map = expansion_map_for(n, a);
      evaluations = 0;
      const float x = fixed_point_solve(counted_map{map}, map.target_log, 0.5f);
      ASSERT_EQ(evaluations, 2) << "n = " << n << ", a = " << a;
      ASSERT_EQ(x, map(map(map.target_log)));
      ASSERT_EQ(truncate(fixed_point_solve(reference_map{map}, map.target_log, 0.5f)) + 1, length)
          << "n = " << n << ", a = " << a;
    }
  }
}

// Steps of 2 that never shrink: the solve gives up after the sixth.
float counted_flip(float x) {
  ++evaluations;
  return -x;
}

TEST_F(SeriesTest, FixedPointSolveGivesUpAfterSixStepsThatDoNotShrink) {
  evaluations = 0;
  EXPECT_EQ(fixed_point_solve(counted_flip, 1.0f, 0.1f), -1.0f);
  EXPECT_EQ(evaluations, 7);
}

// The series of 1/a over n words; *length gets the expansion length that
// the series hands over, and *pairs the number of pair reports.
std::vector<word> series(int n, int a, std::int32_t* length, int* pairs = nullptr) {
  std::vector<word> r(word_capacity + 1), t(word_capacity + 1), p(word_capacity + 1);
  struct seen {
    std::int32_t length = -1;
    int pairs = 0;
  } told;
  const series_hooks hooks{[](void* c, std::int32_t e) { static_cast<seen*>(c)->length = e; },
                           [](void* c, std::uint32_t, std::uint32_t) { ++static_cast<seen*>(c)->pairs; }, &told};
  arctg_series(r.data(), t.data(), p.data(), n, a, &hooks);
  *length = told.length;
  if (pairs) *pairs = told.pairs;
  return std::vector<word>(r.begin() + 1, r.begin() + 1 + n);
}

TEST_F(SeriesTest, ShortestSeriesAndTheLengthTheyHandOver) {
  std::int32_t length = 0;
  int pairs = 0;
  EXPECT_EQ(series(2, 5, &length, &pairs), (std::vector<word>{1973, 9557}));
  EXPECT_EQ(length, 6);
  EXPECT_EQ(pairs, 3);
  EXPECT_EQ(series(2, 239, &length, &pairs), (std::vector<word>{41, 8408}));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(pairs, 1);
}

std::string decimals_of(const std::vector<word>& w, int count) {
  std::string text;
  for (word x : w) {
    char group[8];
    std::snprintf(group, sizeof group, "%04d", x);
    text += group;
  }
  return text.substr(0, count);
}

TEST_F(SeriesTest, HundredDigitsAreExact) {
  std::int32_t length = 0;
  EXPECT_EQ(decimals_of(series(26, 5, &length), 100), test::arctan_decimals(5, 100));
  EXPECT_EQ(decimals_of(series(26, 239, &length), 100), test::arctan_decimals(239, 100));
}

}  // namespace
}  // namespace corvane
