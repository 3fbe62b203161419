/*
 * Runs the measured steps and then the closing steps against a recorder that does the real
 * arithmetic but keeps pi.out in a string, and compares the recorded calls with the expected
 * script. One logged_steps object serves both halves, so the closing steps read the arrays that
 * the measured steps filled, and one log and one write counter run through both. A failure is
 * injected by name and has to come back as the error of carry_out, with the log ending at the
 * failing step.
 */
#include "rules/script_steps.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/machin.hpp"
#include "verify/verification.hpp"

namespace corvane {
namespace {

// One computation on this thread, every step it is asked to take logged,
// its pi.out kept as text; a step named in `fails` fails.
class logged_steps final : public measured_steps, public closing_steps {
 public:
  // The names that can fail are "write 0" to "write 4", "trailer" and "read back"; the empty
  // default matches none of them, so every step succeeds.
  logged_steps(std::int32_t n, std::string fails = {}) : n_(n), fails_(std::move(fails)) {}

  void announce(const char* line) override { log.push_back(std::string("announce ") + line); }
  void start() override { log.push_back("start"); }
  void series(std::size_t scene) override {
    log.push_back("series " + std::to_string(scene));
    compute_arctan(*numbers_, series_scenes[scene].arctan, n_, nullptr);
  }
  expected<void> write(std::string_view text) override {
    // Logged before the failure check, so that a failing step still appears as the last entry of
    // the log.
    log.push_back("write");
    // The counter advances on every call, failing or not, and counts from zero: "write 3" is the
    // first write after the trailer. A failed write leaves result_file as it was.
    if (fails_ == "write " + std::to_string(writes_++)) return run_failure(status_write_error, "Write error.");
    result_file += text;
    return {};
  }
  void series_written(std::size_t scene) override { log.push_back("series_written " + std::to_string(scene)); }
  void pass(pi_pass pass) override {
    log.push_back("pass");
    take_pi_pass(*numbers_, pass, n_);
  }
  // The pointer leads into arrays owned by this object, so it must not outlive it.
  const word* first_words(word_array machin_arrays::*value) const override { return (numbers_.get()->*value).data(); }

  expected<void> trailer(float) override {
    log.push_back("trailer");
    if (fails_ == "trailer") return run_failure(status_write_error, "Write error.");
    return {};
  }
  expected<std::string> written_result_file() override {
    log.push_back("read back");
    if (fails_ == "read back") return run_failure(status_write_error, "Write error.");
    return result_file;
  }

  std::vector<std::string> log;
  std::string result_file;

 private:
  std::unique_ptr<machin_arrays> numbers_ = std::make_unique<machin_arrays>();
  std::int32_t n_;
  std::string fails_;
  int writes_ = 0;
};

// The order is part of what is tested: "start" comes once, after the first announcement, and each
// "series_written" follows the writes of its series.
const std::vector<std::string> whole_script = {
    "announce Calculating arctg(1/5).", "start", "series 0", "write", "series_written 0",
    "announce Calculating arctg(1/239).", "series 1", "write", "write", "series_written 1",
    "announce Computing arctg(1/5)*4.", "pass", "announce Computing arctg(1/5)*4-arctg(1/239).", "pass",
    "announce Computing pi=(arctg(1/5)*4-arctg(1/239))*4.", "pass",
    "trailer", "write", "write", "read back"};

// Only the digit count and the difference vary between tests; the other facts are fixed, so no
// real clock enters the result.
closing_facts facts_of(const word_counts& counts, std::optional<copy_difference> difference = std::nullopt) {
  return {counts.accepted_digits, 1, 2.0f, {1.0, span_share::processor_time}, difference};
}

expected<closing> carry_out(logged_steps& steps, const word_counts& counts, const closing_facts& facts) {
  // An error here returns at once, so the closing steps never run on an incomplete computation.
  if (auto computed = carry_out_measured_steps(steps, steps, counts.result_words); !computed)
    return std::move(computed).error();
  // The words of r5 are handed over only now, after the three passes have worked on the same
  // arrays.
  return carry_out_closing_steps(steps, facts, steps.first_words(&machin_arrays::r5), counts.result_words);
}

// The pi.out the steps write is one that the verification accepts: the
// blocks in their order, each after its empty line, π's last; the close
// reads it back and finds it right.
TEST(ScriptStepsTest, TheWholeScriptInItsOrderWritesAVerifiedResultFile) {
  const word_counts counts = derive_counts(1000);
  logged_steps steps(counts.working_words);
  const auto closed = carry_out(steps, counts, facts_of(counts));
  ASSERT_TRUE(closed);
  EXPECT_EQ(steps.log, whole_script);
  // The text is verified here directly as well, so the verdict of the closing steps is not the
  // only evidence.
  EXPECT_EQ(verify_result_file(steps.result_file, counts.accepted_digits).outcome, verdict::right);
  EXPECT_TRUE(closed->verdict.right) << closed->verdict.text;
  EXPECT_TRUE(closed->value);
}

// Copies that differ are the verdict: pi.out is written whole, and not read back.
TEST(ScriptStepsTest, CopiesThatDifferAreTheVerdictWithoutAReadBack) {
  const word_counts counts = derive_counts(100);
  logged_steps steps(counts.working_words);
  const auto closed = carry_out(steps, counts, facts_of(counts, copy_difference{2, "pi", 1}));
  ASSERT_TRUE(closed);
  // The expected log is the whole script less its last entry, "read back".
  EXPECT_EQ(steps.log, std::vector<std::string>(whole_script.begin(), whole_script.end() - 1));
  EXPECT_FALSE(closed->verdict.right);
  EXPECT_EQ(closed->verdict.text, "Verification failed: copy 2 differs from copy 1 in pi at word 1.");
  EXPECT_FALSE(closed->value);
}

// A failing step ends the script there: nothing after it is taken.
TEST(ScriptStepsTest, AFailingStepIsTheLastTaken) {
  const word_counts counts = derive_counts(100);
  // steps_taken counts log entries including the failing one: "write 0" follows an announcement,
  // "start" and "series 0", which makes 4.
  const struct {
    const char* fails;
    std::size_t steps_taken;
  } cases[] = {
      {"write 0", 4}, {"write 1", 8}, {"write 2", 9}, {"trailer", 17}, {"write 3", 18}, {"write 4", 19},
      {"read back", 20},
  };
  for (const auto& c : cases) {
    logged_steps steps(counts.working_words, c.fails);
    const auto closed = carry_out(steps, counts, facts_of(counts));
    ASSERT_FALSE(closed) << c.fails;
    // Each injected failure carries the same code, so it is the log compared below that shows
    // where the script stopped.
    EXPECT_EQ(closed.error().code, status_write_error) << c.fails;
    EXPECT_EQ(steps.log, std::vector<std::string>(whole_script.begin(), whole_script.begin() + c.steps_taken)) << c.fails;
  }
}

}  // namespace
}  // namespace corvane
