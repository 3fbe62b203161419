#include "run/progress.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ProgressTest, StatusLineText) {
  EXPECT_EQ(progress_text(5, 0, 5725, 0.0), "arctg(1/5): 0% of 5725 term pairs, 0.0 s elapsed");
  EXPECT_EQ(progress_text(5, 1431, 5724, 1.25), "arctg(1/5): 25% of 5724 term pairs, 1.2 s elapsed, about 3.8 s left");
  EXPECT_EQ(progress_text(239, 999, 1000, 99.9), "arctg(1/239): 99% of 1000 term pairs, 99.9 s elapsed, about 0.1 s left");
  EXPECT_EQ(progress_text(239, 0, 0, 0.0), "arctg(1/239): 100% of 0 term pairs, 0.0 s elapsed");
}

}  // namespace
}  // namespace corvane
