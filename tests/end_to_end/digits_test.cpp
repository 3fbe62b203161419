/*
 * Runs the real program for chosen digit counts and compares the decimals in "pi.out" with
 * reference values. The file of a run is split into its three blocks, whose layout is checked on
 * the way, and the joined decimals go back to the tests. Longer runs are pinned to the decimal at
 * which they leave pi, and the smallest ones to their literal text.
 */
#include "tests/end_to_end/e2e.hpp"
#include "tests/support/exact_pi.hpp"

namespace corvane::test {
namespace {

struct result_file {
  std::string arctan5, arctan239, pi;  // the decimals of each block, in order
};

// The three blocks of "pi.out", checked for their layout and read back.
result_file read_result_file(const std::string& content, int digits) {
  const auto lines = lines_of(content);
  // A line holds 25 words of four decimals, so 1000 digits give 250 words and (250 + 24) / 25 = 10
  // lines. The digit count must be a multiple of 4: 101 would give 1 here, while its file has two
  // lines to a block.
  const int block_lines = (digits / 4 + 24) / 25;
  EXPECT_EQ(static_cast<int>(lines.size()), 3 * block_lines + 2);
  EXPECT_TRUE(content.ends_with("\n"));
  auto block = [&](int first, const std::string& prefix) {
    std::string decimals;
    for (int i = 0; i < block_lines; ++i) {
      const std::string& line = lines[first + i];
      const std::string lead = i == 0 ? prefix : std::string(prefix.size(), ' ');
      EXPECT_TRUE(line.starts_with(lead)) << line;
      decimals += line.substr(lead.size());
    }
    return decimals;
  };
  EXPECT_EQ(lines[block_lines], "");
  EXPECT_EQ(lines[2 * block_lines + 1], "");
  return {block(0, "ArcTangent(1 / 5)=0."), block(block_lines + 1, "ArcTangent(1/239)=0."),
          block(2 * block_lines + 2, "Pi=3.")};
}

// Counts from 0, and gives the shorter length when one string is the start of the other.
std::size_t first_difference(const std::string& a, const std::string& b) {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(x - a.begin());
}

result_file run_digits(int digits) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");  // a loaded machine may pass a second
  const run_result r = run_corvane(dir.path(), std::to_string(digits) + "\n");
  EXPECT_EQ(r.status, 0);
  return read_result_file(read_file(dir / "pi.out"), digits);
}

TEST(DigitsTest, AThousandDigitsAreAllRight) {
  const result_file f = run_digits(1000);
  EXPECT_EQ(f.pi, pi_decimals(1000));
  EXPECT_EQ(f.arctan5, arctan_decimals(5, 1000));
  EXPECT_EQ(f.arctan239, arctan_decimals(239, 1000));
}

TEST(DigitsTest, LongerRunsDepartFromPiAtThe1194thDecimal) {
  for (int digits : {1200, 2000, 3000}) {
    const result_file f = run_digits(digits);
    // A short result would make first_difference return its length instead of the place of a wrong
    // digit, so the size must hold first.
    ASSERT_EQ(f.pi.size(), static_cast<std::size_t>(digits));
    EXPECT_EQ(first_difference(f.pi, pi_decimals(digits)) + 1, 1194u) << digits << " digits";
    if (digits == 3000) {
      for (const std::string* block : {&f.arctan5, &f.arctan239, &f.pi})
        EXPECT_EQ(block->find_first_not_of("0123456789"), std::string::npos) << "a word outside 0..9999";
    }
  }
}

TEST(DigitsTest, SmallestRunsWriteTheWholeFileExactly) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  ASSERT_EQ(run_corvane(dir.path(), "4\n").status, 0);
  EXPECT_EQ(read_file(dir / "pi.out"), "ArcTangent(1 / 5)=0.1973\n\nArcTangent(1/239)=0.0041\n\nPi=3.1415\n");

  ASSERT_EQ(run_corvane(dir.path(), "100\n").status, 0);
  const result_file hundred = read_result_file(read_file(dir / "pi.out"), 100);
  EXPECT_EQ(hundred.pi, pi_decimals(100));
  EXPECT_EQ(hundred.arctan5, arctan_decimals(5, 100));

  ASSERT_EQ(run_corvane(dir.path(), "101\n").status, 0);
  const auto lines = lines_of(read_file(dir / "pi.out"));
  ASSERT_EQ(lines.size(), 8u);
  // 101 digits become 104, so the second line of a block holds one word, set under the decimals of
  // the first line by the length of the prefix, 20 or 5.
  EXPECT_EQ(lines[1], std::string(20, ' ') + "1262");
  EXPECT_EQ(lines[4], std::string(20, ' ') + "5497");
  EXPECT_EQ(lines[7], std::string(5, ' ') + "8214");
}

}  // namespace
}  // namespace corvane::test
