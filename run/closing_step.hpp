// The closing step of a run, as rules/closing.hpp decided it: the verdict,
// then the short-run notice, or the benchmark value shown and appended to
// the history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/one_file.hpp"
#include "history/history_file.hpp"

#include "rules/closing.hpp"
#include "status/expected.hpp"

namespace corvane {

// Carries out the close: a failed verdict is the run's failure; a right
// one is told to a terminal.  A failure of the history file is the run's,
// with its own status.  A run of several copies records its rate value
// under the name marked " [N copies]".  The warning of a disturbed clock
// goes to standard error first.  A history that turns out to be one of
// `run_files` or a standard stream (a link made while the run computed) is
// refused before it is read or locked, and the stream that it is gets no
// line more.
expected<void> carry_out_closing(const closing& decided, const std::vector<files::named_file>& run_files);

// The line for standard error, before a run computes, when its value will
// not be recorded: the history is missing (unless it is made before the
// closing step opens it), or the closing step would find it unfit (see
// history_file::unrecorded_reason), beside the run's `open_files` output
// files.
std::optional<std::string> unrecorded_value_warning(int open_files);

// The run's failure for a failure of the history file, with its status.
failure run_failure_of(const history_failure& f);

}  // namespace corvane
