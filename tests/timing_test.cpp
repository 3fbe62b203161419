#include "run/timing.hpp"

#include <gtest/gtest.h>

#include "run/run_flow.hpp"

namespace corvane {
namespace {

TEST(TimingTest, Records) {
  EXPECT_EQ(dimension_record(derive_counts(1000).working_words), "Speed test data: dimension is   251");
  EXPECT_EQ(dimension_record(derive_counts(4).working_words), "Speed test data: dimension is     2");
  EXPECT_EQ(dimension_record(derive_counts(256000).working_words), "Speed test data: dimension is 64001");
  EXPECT_EQ(start_record("09:05:07"), "Start time 09:05:07");
  EXPECT_EQ(end_record("09:05:09"), "End time   09:05:09");
  EXPECT_EQ(duration_record(2.5f), "Duration is    2.5000000     seconds");
  EXPECT_EQ(duration_record(0.0625f), "Duration is   0.62500000E-01 seconds");
  EXPECT_EQ(duration_record(0.0f), "Duration is    0.0000000     seconds");
}

TEST(TimingTest, TimeOfDayIsTheClockPartOfTheDateText) {
  std::tm morning{};
  morning.tm_year = 126;
  morning.tm_mon = 11;
  morning.tm_mday = 8;
  morning.tm_hour = 9;
  morning.tm_min = 5;
  morning.tm_sec = 7;
  morning.tm_wday = 2;
  EXPECT_EQ(time_of_day(morning), "09:05:07");
  std::tm night = morning;
  night.tm_hour = 23;
  night.tm_min = 59;
  night.tm_sec = 59;
  EXPECT_EQ(time_of_day(night), "23:59:59");
}

TEST(TimingTest, DerivedCounts) {
  struct row {
    int digits, result, accepted, working;
  };
  for (const row& r : {row{4, 1, 4, 2}, row{5, 2, 8, 3}, row{1000, 250, 1000, 251}, row{1001, 251, 1004, 252},
                       row{256000, 64000, 256000, 64001}}) {
    const word_counts c = derive_counts(r.digits);
    EXPECT_EQ(c.result_words, r.result) << r.digits;
    EXPECT_EQ(c.accepted_digits, r.accepted) << r.digits;
    EXPECT_EQ(c.working_words, r.working) << r.digits;
  }
}

TEST(TimingTest, TheWarningOfADisturbedClock) {
  EXPECT_EQ(disturbed_clock_text(0.714, 6.98f),
            "corvane: the computation ran only 71 % of the measured 6.98 s (the machine was busy or the process was "
            "stopped); this value understates the machine");
  EXPECT_TRUE(disturbed_clock_text(0.0, 250.0f).starts_with("corvane: the computation ran only 0 % of the measured 250.00 s ("));
}

}  // namespace
}  // namespace corvane
