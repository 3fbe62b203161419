#include "run/exit_status.hpp"

#include <cstdlib>

#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {

std::string status_report(int status) { return "corvane: exit status " + std::to_string(status); }

void stop_run(int status, std::string_view console_message) {
  console_line(free_form({console_message}));
  error_line(status_report(status));
  std::exit(status);
}

int final_status(int status) {
  const auto failure = output_failure();
  if (status != 0 || !failure) return status;
  error_line("corvane: standard output failed: " + *failure);
  error_line(status_report(status_write_error));
  return status_write_error;
}

}  // namespace corvane
