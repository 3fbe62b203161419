// The close of a run, decided once as a value from its facts: the verdict
// on its digits, whether its value enters the history, and the lines it
// shows.  The program and the page both take it and only carry it out:
// they show its lines, and append its value under the name the history
// gives, in the history's own form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/copy_rules.hpp"
#include "rules/timing_records.hpp"
#include "status/expected.hpp"

namespace corvane {

// What is known of a run once the clock has stopped.
struct closing_facts {
  std::int32_t accepted_digits;
  std::int32_t copies;
  float seconds;  // the run duration
  span_share share;
  std::optional<copy_difference> difference;  // the first between the copies' words
};

// The verdict on a run's digits: right, or the failure that ends the run.
struct run_verdict {
  bool right;
  std::string text;  // what was verified, or "Verification failed: ..."
};

// The verdict on copies that differ, and on the text of "pi.out" as written.
run_verdict verdict_on_copies(const copy_difference& d);
run_verdict verdict_on_result_file(std::string_view content, std::int32_t accepted_digits);

// A value that enters the history: the benchmark value of the run, the rate
// value of its copies.
struct recorded_value {
  float value;
  std::int32_t copies;  // the history's name is marked for more than one

  // "Benchmark value for NAME is FIELD", for the name as the console shows it.
  std::string line(std::string_view shown_name) const;
};

struct closing {
  run_verdict verdict;
  // Right digits of a run that took its second: the value shown and appended.
  std::optional<recorded_value> value;
  // Right digits of a shorter run: the line that says the history stays as it was.
  std::optional<std::string> notice;
  // Beside a value, when the computation did not have the machine to itself.
  std::optional<std::string> warning;

  // The run's failure when the verdict is not right.
  std::optional<failure> failure_of_run() const;
};

closing decide_closing(const closing_facts& facts, run_verdict verdict);

}  // namespace corvane
