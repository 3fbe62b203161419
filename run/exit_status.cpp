/*
 * Turns the outcome of the program's work into its exit status, telling a failure on the way.
 */
#include "run/exit_status.hpp"

#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// The line on standard error that tells the full status.
std::string status_report(int status) { return "exit status " + std::to_string(status); }

}  // namespace

// A failure with only a reason gets neither the console line nor the status report, but its code
// is returned all the same.
int end_with(const failure& f) {
  if (!f.reason.empty()) error_message(f.reason);
  if (!f.message.empty()) {
    console_line(free_form({std::string_view(f.message)}));
    error_message(status_report(f.code));
  }
  return f.code;
}

int final_status() {
  // Asked after the work is done, so that a line lost at any point before this counts.
  const auto lost = output_failure();
  if (!lost) return status_normal;
  error_message("standard output failed: " + *lost);
  error_message(status_report(status_write_error));
  return status_write_error;
}

// A failed run keeps its own status: lost output is looked for only after success.
int final_status(const expected<void>& outcome) { return outcome ? final_status() : end_with(outcome.error()); }

}  // namespace corvane
