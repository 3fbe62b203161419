/*
 * Checks how words of up to four digits become text blocks and how pi's digits are read back from
 * a whole file. The formatting tests compare digit_block with literal text; the round trip joins
 * its blocks and compares what pi_block_digits returns with groups that printed_groups prints
 * separately. Word arrays start at element 1: element 0 is a filler, though the pointer passed is
 * to it.
 */
#include "verify/result_blocks.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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
  // A full line holds 25 groups: 5 characters of prefix, 100 digits and the newline make 106.
  EXPECT_EQ(line.size(), 5u + 100 + 1);
  EXPECT_EQ(line.find('\n'), line.size() - 1);

  const auto twenty_six = numbered(26, 1);
  const std::string two = digit_block("ArcTangent(1/239)=0.", twenty_six.data(), 26);
  // The 26th word opens a second line, indented by the prefix's 20 characters to keep the groups
  // aligned.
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

// The groups of words[1..count] as a formatted print writes them.
std::string printed_groups(const std::vector<word>& words, int count) {
  std::string groups;
  for (int i = 1; i <= count; ++i) {
    // Fits the longest int, 11 characters and a terminator, since out-of-range words are formatted
    // too before asterisks replace them.
    char group[16];
    std::snprintf(group, sizeof group, "%04d", static_cast<int>(words[i]));
    groups += words[i] < 0 || words[i] > 9999 ? "****" : group;
  }
  return groups;
}

TEST(ResultBlocksTest, PiBlockReadsBackAsItWasWritten) {
  for (const int count : {1, 24, 25, 26, 50, 51, 251}) {
    std::vector<word> pi(count + 1), other(count + 1, 1234);
    for (int i = 1; i <= count; ++i) pi[i] = i * 3779 % 10000;
    // With one word pi[2] would lie past the end, and with two both assignments would hit the same
    // word.
    if (count > 2) pi[2] = 10000, pi[count] = -1;
    const std::string pi_block = digit_block(pi_block_prefix, pi.data(), count);
    const std::string file = digit_block(arctan5_block_prefix, other.data(), count) + std::string(between_blocks) +
                             digit_block(arctan239_block_prefix, other.data(), count) + std::string(between_blocks) +
                             pi_block;
    EXPECT_EQ(pi_block_digits(file), printed_groups(pi, count)) << count << " words";
    EXPECT_EQ(pi_block_digits(pi_block), printed_groups(pi, count)) << count << " words";
    // With the last block cut off, neither arctangent block may be taken for pi's.
    EXPECT_EQ(pi_block_digits(file.substr(0, file.size() - pi_block.size())), std::nullopt) << count << " words";
  }
}

}  // namespace
}  // namespace corvane
