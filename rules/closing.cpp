/*
 * Builds the verdict on a run's digits and derives from it what the run shows and records. A wrong
 * verdict carries nothing further, a right but short run carries a notice, and any other run
 * carries a value and perhaps a warning.
 */
#include "rules/closing.hpp"

#include <utility>

#include "rules/copy_texts.hpp"
#include "rules/score.hpp"
#include "text/file_names.hpp"
#include "text/general_real_field.hpp"
#include "verify/verification.hpp"

namespace corvane {

run_verdict verdict_on_copies(const copy_difference& d) { return {false, copy_difference_text(d)}; }

run_verdict verdict_on_result_file(std::string_view content, std::int32_t accepted_digits) {
  const verdict v = verify_result_file(content, accepted_digits);
  if (v.outcome == verdict::right) return {true, verified_text(accepted_digits)};
  return {false, failure_text(v, accepted_digits)};
}

std::string recorded_value::line(std::string_view shown_name) const {
  return "Benchmark value for " + std::string(shown_name) + " is " + general_real_field(value, value_field);
}

std::optional<failure> closing::failure_of_run() const {
  if (verdict.right) return std::nullopt;
  return run_failure(status_verification_failed, verdict.text);
}

// Does not read facts.difference: a difference between copies counts only through the verdict
// passed in. That parameter is moved from at once, so the tests below use c.verdict.
closing decide_closing(const closing_facts& facts, run_verdict verdict) {
  closing c{std::move(verdict), std::nullopt, std::nullopt, std::nullopt};
  if (!c.verdict.right) return c;  // digits that failed their check measure nothing
  if (!history_due(facts.seconds)) {
    c.notice = "Computation duration is less than 1 second: " + std::string(history_file_name) + " has not been updated.";
    return c;
  }
  c.value = recorded_value{benchmark_value(facts.accepted_digits, facts.seconds, facts.copies), facts.copies};
  c.warning = disturbed_clock_warning(facts.seconds, facts.share);
  return c;
}

}  // namespace corvane
