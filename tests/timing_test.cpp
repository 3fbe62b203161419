#include "run/timing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "run/run_flow.hpp"
#include "system/system.hpp"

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
            "the computation ran only 71 % of the measured 6.98 s (the machine was busy or the process was "
            "stopped); this value understates the machine");
  EXPECT_TRUE(disturbed_clock_text(0.0, 250.0f).starts_with("the computation ran only 0 % of the measured 250.00 s ("));
}

// The page's warning tells the share of the run in the background, which
// is what the page measures; a little or nearly all is not rounded away.
TEST(TimingTest, TheWarningOfABackgroundTab) {
  EXPECT_EQ(background_tab_text(0.75, 6.98f),
            "the tab was in the background for 75 % of the measured 6.98 s, and a browser may slow a background "
            "tab; this value may understate the machine");
  struct row {
    double hidden;
    const char* start;
  };
  for (const row& r : {row{0.004, "the tab was in the background for 1 % of the measured 2.00 s,"},
                       row{0.126, "the tab was in the background for 13 % of"},
                       row{0.998, "the tab was in the background for 99 % of"},
                       row{1.0, "the tab was in the background for 100 % of"}}) {
    const std::string text = background_tab_text(r.hidden, 2.0f);
    EXPECT_TRUE(text.starts_with(r.start)) << r.hidden << ": " << text;
  }
}

// The warning of a measured time: none while the computation had the
// processor for 90 % of the span or more, and none for a span too short or
// too strange to judge; a page's time shown warns for any time hidden.
TEST(TimingTest, WhenTheClockCountsAsDisturbed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr auto processor = span_share::processor_time;
  constexpr auto shown = span_share::time_shown;
  struct row {
    float seconds;
    span_share share;
    const char* warning;  // its beginning; nullptr: none
  };
  const row rows[] = {
      {10.0f, {1.0, processor}, nullptr},
      {10.0f, {0.9, processor}, nullptr},
      {10.0f, {1.7, processor}, nullptr},  // a share above 1: other threads of the process
      {10.0f, {0.8999, processor}, "the computation ran only 89 % of the measured 10.00 s ("},
      {6.98f, {0.714, processor}, "the computation ran only 71 % of the measured 6.98 s ("},
      {250.0f, {0.0, processor}, "the computation ran only 0 % of the measured 250.00 s ("},
      {0.0f, {0.0, processor}, nullptr},
      {-1.0f, {0.0, processor}, nullptr},
      {nan, {0.0, processor}, nullptr},
      {10.0f, {1.0, shown}, nullptr},
      {10.0f, {0.95, shown}, "the tab was in the background for 5 % of the measured 10.00 s,"},
      {10.0f, {0.5, shown}, "the tab was in the background for 50 % of the measured 10.00 s,"},
      // Of copies: the copy held most, by its own span and share.
      {9.0f, {0.3, processor, held_copy{2, 5, 0.3, 6.5, 0}},
       "the computation ran only 30 % of the measured 6.50 s of copy 2 on processor 5 ("},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.seconds) + " s, share " + std::to_string(r.share.share) +
                 (r.share.counted == shown ? " shown" : " of the processor"));
    const auto warning = disturbed_clock_warning(r.seconds, r.share);
    if (!r.warning) {
      EXPECT_FALSE(warning) << *warning;
    } else {
      ASSERT_TRUE(warning);
      EXPECT_TRUE(warning->starts_with(r.warning)) << *warning;
    }
  }
}

// The share is the process's processor time over the measured seconds.  Spans that began in the past, with their
// processor time taken back by what they claim was used, show it without
// waiting: the test itself uses next to none.
TEST(TimingTest, TheShareOfTheProcessorIsItsTimeOverTheSeconds) {
  const auto now = std::chrono::steady_clock::now();
  const double cpu = system::process_cpu_seconds();
  struct row {
    double seconds_ago, cpu_used;
    double share;
  };
  const row rows[] = {{2, 0, 0.0}, {2, 2, 1.0}, {2, 0.5, 0.25}, {4, 3, 0.75}};
  for (const row& r : rows) {
    const clock_span span{now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(r.seconds_ago)),
                          cpu - r.cpu_used};
    const measured_time time = clock_stop_at(span, now);
    EXPECT_FLOAT_EQ(time.seconds, static_cast<float>(r.seconds_ago));
    EXPECT_NEAR(time.cpu_share, r.share, 0.05) << r.seconds_ago << " s ago";
  }
}

TEST(TimingTest, AStopAtTheStartIsAnUndisturbedSpanOfNoLength) {
  const clock_span span = clock_start();
  const measured_time time = clock_stop_at(span, span.started);
  EXPECT_EQ(time.seconds, 0.0f);
  EXPECT_FALSE(disturbed_clock_warning(time.seconds, {time.cpu_share, span_share::processor_time}));
}

}  // namespace
}  // namespace corvane
