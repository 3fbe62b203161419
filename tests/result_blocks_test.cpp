#include "verify/result_blocks.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

std::vector<word> numbered(int count, word first) {
  std::vector<word> w(count + 1, 0);
  for (int i = 1; i <= count; ++i) w[i] = first + i - 1;
  return w;
}

TEST(DigitBlockTest, GroupsLinesAndIndents) {
  const std::vector<word> one = {0, 7};
  EXPECT_EQ(digit_block("Pi=3.", one.data(), 1), "Pi=3.0007\n");

  const auto twenty_five = numbered(25, 1);
  const std::string line = digit_block("Pi=3.", twenty_five.data(), 25);
  EXPECT_EQ(line.size(), 5u + 100 + 1);
  EXPECT_EQ(line.find('\n'), line.size() - 1);

  const auto twenty_six = numbered(26, 1);
  const std::string two = digit_block("ArcTangent(1/239)=0.", twenty_six.data(), 26);
  EXPECT_EQ(two.substr(two.find('\n') + 1), std::string(20, ' ') + "0026\n");

  const auto fifty_one = numbered(51, 100);
  const std::string three = digit_block("Pi=3.", fifty_one.data(), 51);
  EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 3);
  EXPECT_TRUE(three.starts_with("Pi=3.010001010102"));
  EXPECT_TRUE(three.ends_with("\n     0150\n"));
}

TEST(DigitBlockTest, WordsOutsideTheRangeShowAsAsterisks) {
  const std::vector<word> w = {0, -1, 10000, 9999, 0, 16703, INT32_MIN};
  EXPECT_EQ(digit_block("Pi=3.", w.data(), 6), "Pi=3.********99990000********\n");
}

}  // namespace
}  // namespace corvane
