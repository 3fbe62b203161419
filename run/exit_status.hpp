// How a run ends when something fails: one free-form line on the console,
// the full status on standard error, and the status as the process's exit
// code (POSIX keeps its low 8 bits: 901 is seen as 133).
#pragma once

#include <string>
#include <string_view>

namespace corvane {

enum status : int {
  status_invalid_count = 901,
  status_write_error = 903,
  status_history_io = 912,
  status_open_timing = 1000,
  status_open_result = 1001,
  status_open_history = 1002,
  status_close_history = 1003,
  status_append_history = 1004,
  status_verification_failed = 950,
};

// The line written to standard error for a status.
std::string status_report(int status);

[[noreturn]] void stop_run(int status, std::string_view console_message);

// The status of a program that would end with `status`: 903 instead of 0
// when standard output lost a line, told on standard error.  The files and
// the history are complete by then.
int final_status(int status);

}  // namespace corvane
