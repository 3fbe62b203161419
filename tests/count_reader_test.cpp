/*
 * Checks how a typed count is read from a stream: the outcome of a read and what it leaves in the
 * caller's variable. A table gives each input a fresh stream, a second test reads several lines in
 * turn from one stream, and a third feeds zero bytes, invalid UTF-8 and very long inputs. In the
 * table, the variable changes only when the outcome is a value.
 */
#include "rules/count_reader.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct read_case {
  const char* input;
  read_outcome outcome;
  std::int32_t count;  // after the read, from 64000
};

TEST(CountReaderTest, ReadRule) {
  using enum read_outcome;
  // A blank, a comma, a slash or the line's end closes the number, so 12/x gives 12 while 12x
  // fails. A comma or slash with nothing but blanks before it means no value; an input with only
  // blank lines fails. The range is that of 32 bits: 2147483647 is read, 2147483648 is not.
  const read_case cases[] = {
      {"1000\n", value, 1000},
      {"  \t 1000   \n", value, 1000},
      {"\n\n\t\n 42\n", value, 42},
      {"+7\n", value, 7},
      {"-12\n", value, -12},
      {"0\n", value, 0},
      {"000012\n", value, 12},
      {"12 34\n", value, 12},
      {"12,34\n", value, 12},
      {"12/x\n", value, 12},
      {"12\tjunk\n", value, 12},
      {"12", value, 12},
      {"12\r\n", value, 12},
      {"2147483647\n", value, 2147483647},
      {"-2147483648\n", value, INT32_MIN},
      {",\n", no_value, 64000},
      {"  /  99\n", no_value, 64000},
      {", 5\n", no_value, 64000},
      {"", failed, 64000},
      {"\n \t\n", failed, 64000},
      {"12x\n", failed, 64000},
      {"1.5\n", failed, 64000},
      {"1e3\n", failed, 64000},
      {"+\n", failed, 64000},
      {"- 5\n", failed, 64000},
      {"-,\n", failed, 64000},
      {"x12\n", failed, 64000},
      {"2147483648\n", failed, 64000},
      {"-2147483649\n", failed, 64000},
      {"99999999999999999999999999\n", failed, 64000},
      {"12\r5\n", failed, 64000},
  };
  for (const read_case& c : cases) {
    input_stream in{std::string(c.input)};
    std::int32_t count = 64000;
    EXPECT_EQ(read_count(in, count), c.outcome) << '"' << c.input << '"';
    EXPECT_EQ(count, c.count) << '"' << c.input << '"';
  }
}

TEST(CountReaderTest, EachReadTakesOneLine) {
  input_stream in{std::string("5 6 7\n, 8\n\n  9\n12x")};
  std::int32_t count = 0;
  EXPECT_EQ(read_count(in, count), read_outcome::value);
  EXPECT_EQ(count, 5);  // 6 and 7 are discarded with their line
  EXPECT_EQ(read_count(in, count), read_outcome::no_value);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(read_count(in, count), read_outcome::value);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(read_count(in, count), read_outcome::failed);
}

TEST(CountReaderTest, NulBytesAndInvalidUtf8AreNotDigits) {
  // The lengths are given because a plain literal would end at its first zero byte.
  for (std::string input : {std::string("12\0\n", 4), std::string("\xff\xfe\n"), std::string("\0\0\0", 3),
                            std::string(100000, '7'), std::string(100000, ' ') + "5"}) {
    input_stream in{input};
    std::int32_t count = 64000;
    const read_outcome outcome = read_count(in, count);
    // Only the last input ends in 5: its 100000 blanks are skipped and the digit is read.
    if (input.back() == '5') EXPECT_EQ(count, 5);
    else EXPECT_EQ(outcome, read_outcome::failed);
  }
}

}  // namespace
}  // namespace corvane
