// The closing step of a run: the short-run notice, or the benchmark value
// shown and appended to the history (its rules: rules/score.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/history_file.hpp"
#include "system/one_file.hpp"

#include "run/timing.hpp"
#include "status/expected.hpp"

namespace corvane {

// A failure of the history file is the run's, with its own status.  A run
// of several copies records its rate value under the name marked " [N copies]".
// The warning of a disturbed clock goes to standard error first.  A history
// that turns out to be one of `run_files` (a link made while the run
// computed) is refused before it is read or locked.
expected<void> update_history(const std::vector<system::named_file>& run_files, std::int32_t accepted_digits,
                              const measured_time& time, std::int32_t copies = 1);

// The run's failure for a failure of the history file, with its status.
failure run_failure_of(const history_failure& f);

}  // namespace corvane
