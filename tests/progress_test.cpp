/*
 * Pins the wording of the progress line and how it shrinks to a terminal's width. Fixed examples
 * come first, then a table of widths for one state, then a sweep that checks general rules at 140
 * widths. The sweep needs no expected texts: it compares each narrowed line with the unlimited one
 * for the same state.
 */
#include "run/progress.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ProgressTest, StatusLineText) {
  EXPECT_EQ(progress_text(5, 0, 5725, 0.0), "arctg(1/5): 0% of 5725 term pairs, 0.0 s elapsed");
  // 1431 of 5724 is exactly a quarter, so the remaining three quarters take 3 × 1.25 = 3.75 s.
  // Both times are ties at one decimal and go to the even digit: 1.2 and 3.8.
  EXPECT_EQ(progress_text(5, 1431, 5724, 1.25), "arctg(1/5): 25% of 5724 term pairs, 1.2 s elapsed, about 3.8 s left");
  EXPECT_EQ(progress_text(239, 999, 1000, 99.9), "arctg(1/239): 99% of 1000 term pairs, 99.9 s elapsed, about 0.1 s left");
  // Zero pairs count as finished, so no division by zero shows; no estimate appears at 0% or at
  // 100%.
  EXPECT_EQ(progress_text(239, 0, 0, 0.0), "arctg(1/239): 100% of 0 term pairs, 0.0 s elapsed");
}

// A terminal of 80, 60, 40 or 10 columns: the less telling parts go first,
// and the last column stays free.
TEST(ProgressTest, StatusLineFitsTheTerminal) {
  struct row {
    int columns;
    std::string text;
  };
  // Width 0 means no limit. The pair count goes first, then the elapsed time, then the estimate;
  // below 16 columns the 15 characters left are simply cut.
  const row rows[] = {
      {0, "arctg(1/5): 25% of 5724 term pairs, 1.2 s elapsed, about 3.8 s left"},
      {80, "arctg(1/5): 25% of 5724 term pairs, 1.2 s elapsed, about 3.8 s left"},
      {68, "arctg(1/5): 25% of 5724 term pairs, 1.2 s elapsed, about 3.8 s left"},  // 67 characters
      {67, "arctg(1/5): 25%, 1.2 s elapsed, about 3.8 s left"},
      {60, "arctg(1/5): 25%, 1.2 s elapsed, about 3.8 s left"},
      {40, "arctg(1/5): 25%, about 3.8 s left"},
      {20, "arctg(1/5): 25%"},
      {16, "arctg(1/5): 25%"},
      {15, "arctg(1/5): 25"},
      {10, "arctg(1/5"},
      {2, "a"},
      {1, ""},
  };
  for (const row& r : rows) EXPECT_EQ(progress_text(5, 1431, 5724, 1.25, r.columns), r.text) << r.columns;
  EXPECT_EQ(progress_text(239, 0, 1000, 0.0, 40), "arctg(1/239): 0%, 0.0 s elapsed") << "no estimate yet";
}

// At every width and state: the line fits, a wider terminal never shows
// less, and what is shown starts as the whole line does.
TEST(ProgressTest, StatusLineFitsEveryWidth) {
  struct state {
    std::int32_t denominator;
    std::uint32_t done, pairs;
    double elapsed;
  };
  // The last state stretches the line: 41 of 29000 pairs in 12345.6 s leaves an estimate of about
  // 8.7 million seconds.
  const state states[] = {{5, 0, 5725, 0.0}, {5, 1431, 5724, 1.25}, {239, 999, 1000, 99.9}, {239, 41, 29000, 12345.6}};
  for (const state& s : states) {
    const std::string whole = progress_text(s.denominator, s.done, s.pairs, s.elapsed);
    std::size_t shown_before = 0;
    for (int columns = 1; columns <= 140; ++columns) {
      const std::string shown = progress_text(s.denominator, s.done, s.pairs, s.elapsed, columns);
      SCOPED_TRACE(whole + " at " + std::to_string(columns));
      EXPECT_LT(shown.size(), static_cast<std::size_t>(columns));
      EXPECT_GE(shown.size(), shown_before);
      shown_before = shown.size();
      // Compared only through the percent sign, since shorter forms put a comma where the whole
      // line has its pair count.
      const std::size_t head = std::min(shown.size(), whole.find('%') + 1);
      EXPECT_EQ(shown.substr(0, head), whole.substr(0, head));
      if (whole.size() < static_cast<std::size_t>(columns)) {
        EXPECT_EQ(shown, whole);
      }
    }
  }
}

}  // namespace
}  // namespace corvane
