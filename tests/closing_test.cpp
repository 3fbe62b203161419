/*
 * Checks how a finished run is closed: which value, notice, warning and failure follow from its
 * facts and verdict. A table drives decide_closing through right and wrong digits, short and long
 * runs, and full and reduced shares of the machine. The other tests pin the wording of the
 * verdicts, on differing copies and on a whole or shortened result file, and the layout of the
 * recorded value line. The expected texts are compared character by character except where only a
 * prefix or the presence of a text is checked.
 */
#include "rules/closing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tests/support/computed_result_file.hpp"

namespace corvane {
namespace {

constexpr span_share whole_processor{1.0, span_share::processor_time};

// The 1000 is the same for every row, so the expected values vary only with the seconds and the
// copies.
closing_facts facts(float seconds, span_share share = whole_processor, std::int32_t copies = 1) {
  return {1000, copies, seconds, share, std::nullopt};
}

const run_verdict right{true, "pi.out verified: ..."};
const run_verdict wrong{false, "Verification failed: decimal 10 of pi is wrong."};

// What the close decides from the verdict, the duration and the share of
// the machine: a value only for right digits of a run of a second or more,
// the notice only for right digits of a shorter one, the warning only
// beside a value.
TEST(ClosingTest, TheVerdictAndTheDurationDecideWhatIsShownAndRecorded) {
  // NaN compares false with every number, so a test for less than a second would let it pass as
  // long enough; its row expects the outcome of a short run.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string notice = "Computation duration is less than 1 second: corvane.dat has not been updated.";
  const span_share half_processor{0.5, span_share::processor_time}, hidden{0.8, span_share::time_shown};
  struct row {
    const char* name;
    closing_facts facts;
    // A reference to one of the two constants above, which outlive the table.
    const run_verdict& verdict;
    std::optional<float> value;
    bool notice, warning;
  };
  // The expected values follow 600 * copies / seconds: 2 copies in 2 s give 600, one copy in 4 s
  // gives 150. A reduced share adds the warning but leaves the value at 150.
  const row rows[] = {
      {"a verified run of a second", facts(1.0f), right, 600.0f, false, false},
      {"a verified run of 2 s, 2 copies", facts(2.0f, whole_processor, 2), right, 600.0f, false, false},
      {"a verified short run", facts(0.99f), right, std::nullopt, true, false},
      {"a verified run of no known length", facts(nan), right, std::nullopt, true, false},
      {"a short run that was disturbed", facts(0.5f, half_processor), right, std::nullopt, true, false},
      {"a run that was disturbed", facts(4.0f, half_processor), right, 150.0f, false, true},
      {"a page hidden for a while", facts(4.0f, hidden), right, 150.0f, false, true},
      {"wrong digits of a long run", facts(4.0f, half_processor), wrong, std::nullopt, false, false},
      {"wrong digits of a short run", facts(0.5f), wrong, std::nullopt, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const closing c = decide_closing(r.facts, r.verdict);
    EXPECT_EQ(c.verdict.right, r.verdict.right);
    EXPECT_EQ(c.verdict.text, r.verdict.text);
    // Must be an ASSERT: the block below reads *r.value, which is empty in the rows that expect no
    // value.
    ASSERT_EQ(c.value.has_value(), r.value.has_value());
    if (c.value) {
      // Exact equality holds because 600 and 150 have exact float forms.
      EXPECT_EQ(c.value->value, *r.value);
      EXPECT_EQ(c.value->copies, r.facts.copies);
    }
    EXPECT_EQ(c.notice, r.notice ? std::optional<std::string>(notice) : std::nullopt);
    EXPECT_EQ(c.warning.has_value(), r.warning) << c.warning.value_or("");
    const auto failed = c.failure_of_run();
    // Only wrong digits fail a run; a short run with right digits gets its notice and no failure.
    ASSERT_EQ(failed.has_value(), !r.verdict.right);
    if (failed) {
      EXPECT_EQ(failed->code, status_verification_failed);
      EXPECT_EQ(failed->message, r.verdict.text);
    }
  }
}

// The verdicts: copies that differ name the copy, the value and the word;
// a result file is judged on its own text.
TEST(ClosingTest, VerdictsOnCopiesAndOnTheResultFile) {
  const run_verdict copies = verdict_on_copies({3, "arctg(1/239)", 501});
  EXPECT_FALSE(copies.right);
  EXPECT_EQ(copies.text, "Verification failed: copy 3 differs from copy 1 in arctg(1/239) at word 501.");

  const std::string file = test::computed_result_file(1000);
  const run_verdict good = verdict_on_result_file(file, 1000);
  EXPECT_TRUE(good.right);
  EXPECT_EQ(good.text, "pi.out verified: \u03c0 right to the 996th decimal; all 1000 digits match the reference");
  // Drops the last four bytes but still asks for 1000 digits, so the shortened file must be
  // refused.
  const run_verdict cut = verdict_on_result_file(file.substr(0, file.size() - 4), 1000);
  EXPECT_FALSE(cut.right);
  EXPECT_TRUE(cut.text.starts_with("Verification failed: ")) << cut.text;
}

TEST(ClosingTest, TheValueLineUnderTheNameShown) {
  // Both numbers fill a field of 15 characters after one blank: 3 blanks, "600.0000" and 4 blanks,
  // or 2 blanks and the 13 of "0.3932160E+08". The copies appear only as part of the name passed
  // in.
  EXPECT_EQ(recorded_value({600.0f, 1}).line("My desk PC"), "Benchmark value for My desk PC is    600.0000    ");
  EXPECT_EQ(recorded_value({39321600.0f, 4}).line("Box [4 copies]"), "Benchmark value for Box [4 copies] is   0.3932160E+08");
}

}  // namespace
}  // namespace corvane
