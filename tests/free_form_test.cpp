/*
 * Pins the exact text from two formatters: free_form, which joins numbers and strings into one
 * line, and right_aligned, which pads a number on the left.
 */
#include "text/free_form.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(FreeFormTest, ItemsAndTheirSeparators) {
  EXPECT_EQ(free_form({1000, " has been entered."}), "        1000  has been entered.");
  EXPECT_EQ(free_form({"Expansion length is considered:", 717}),
            " Expansion length is considered:         717");
  EXPECT_EQ(free_form({"Write error."}), " Write error.");
  EXPECT_EQ(free_form({"a", "b"}), " ab");
  EXPECT_EQ(free_form({1, 2}), "           1           2");
  // Numbers take 12 columns, so these 11 characters still get one leading blank.
  EXPECT_EQ(free_form({INT32_MIN, "x"}), " -2147483648 x");
  EXPECT_EQ(free_form({}), "");
}

TEST(FreeFormTest, RightAlignedNumbers) {
  EXPECT_EQ(right_aligned(251, 5), "  251");
  EXPECT_EQ(right_aligned(64001, 5), "64001");
  // The width is a minimum: longer numbers keep every digit.
  EXPECT_EQ(right_aligned(123456, 5), "123456");
  EXPECT_EQ(right_aligned(-7, 3), " -7");
}

}  // namespace
}  // namespace corvane
