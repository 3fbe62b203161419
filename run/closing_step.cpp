/*
 * Carries out the close decided for a run: it returns the run's failure, or shows the verdict and
 * notices and appends the benchmark value to the history. Failures of the history become run
 * failures with their own status. The warning about an unrecorded value is only a forecast, as the
 * history is opened afresh when the value is appended.
 */
#include "run/closing_step.hpp"

#include "history/history_file.hpp"
#include "history/value_texts.hpp"
#include "status/expected.hpp"
#include "text/console.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

// Passed to the opening of the history as its callback. With standard error redirected it stays
// silent.
void tell_waiting() {
  if (error_is_terminal())
    error_message("waiting for another run to finish with " + std::string(history_file_name));
}

}  // namespace

failure run_failure_of(const history_failure& f) {
  const std::string name = history_file_name;
  switch (f.step) {
    case history_failure::open_for_reading:
      return run_failure(status_open_history, "Error opening " + name + " for reading", f.reason);
    // Leaves the switch for the general read/write failure below it.
    case history_failure::read: break;
    case history_failure::close: return run_failure(status_close_history, "Error closing " + name, f.reason);
    case history_failure::open_for_appending:
      return run_failure(status_append_history, "Error opening " + name + " for writing", f.reason);
  }
  return run_failure(status_history_io, "Error reading/writing benchmark file.", f.reason);
}

std::optional<std::string> unrecorded_value_warning(int open_files) {
  const std::string name = history_file_name;
  const std::string not_recorded = ", so this run's benchmark value will not be recorded";
  // The closing step opens the history at the end: one made meanwhile takes the value.
  if (!system::file_exists(history_file_name))
    return name + " is missing" + not_recorded + " unless it is made before the run ends; start it with: " +
           "corvane --environment > " + name;
  // Reached only for a history that exists; the reason found continues the sentence that its name
  // begins.
  if (const auto reason = history_file::unrecorded_reason(history_file_name, open_files))
    return name + " " + *reason + not_recorded;
  return std::nullopt;
}

namespace {

// Shows the value under the history's name and appends it.
expected<void> append_value(const recorded_value& recorded, const std::vector<files::named_file>& run_files) {
  // The standard streams first, as the first look at the files had them.
  std::vector<files::named_file> files = files::standard_streams();
  // Taken before the run's files are added, so it is the index between the standard streams and
  // those files. Taken later, it would point past them all.
  const std::size_t history_place = files.size();
  files.insert(files.end(), run_files.begin(), run_files.end());
  auto file = history_file::open(history_file_name, tell_waiting, files, history_place);
  if (!file) {
    // Done before the failure is returned, since its message may be meant for one of these very
    // streams.
    for (const system::stream s : file.error().streams_of_the_file) keep_off(s);
    return run_failure_of(file.error());
  }
  const auto environment = file->read_name();
  if (!environment) return run_failure_of(environment.error());
  // A single computation is recorded under the environment's own name, several copies under a name
  // made from it and their number.
  const history_name name = recorded.copies == 1 ? *environment : rate_name(*environment, recorded.copies);
  console_line("");
  // Shown before the append, so the user sees the value even when recording it fails. Only the
  // shown name goes through terminal_text; the file gets the name itself.
  console_line(recorded.line(terminal_text(display_name(name))));
  if (const auto appended = file->append(name, history_entry(recorded.value)); !appended)
    return run_failure_of(appended.error());
  return {};
}

}  // namespace

expected<void> carry_out_closing(const closing& decided, const std::vector<files::named_file>& run_files) {
  // A failed run ends here, with no notice shown and no value recorded.
  if (auto failed = decided.failure_of_run()) return std::move(*failed);
  if (error_is_terminal()) error_message(decided.verdict.text);
  if (decided.notice) console_line(*decided.notice);
  // A run without a value still succeeds. Its warning is passed over too, and the history is not
  // opened.
  if (!decided.value) return {};
  if (decided.warning) error_message(*decided.warning);
  return append_value(*decided.value, run_files);
}

}  // namespace corvane
