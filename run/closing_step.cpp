#include "run/closing_step.hpp"

#include "engine/binary32.hpp"
#include "history/history_file.hpp"
#include "history/history_line.hpp"
#include "run/exit_status.hpp"
#include "run/timing.hpp"
#include "text/console.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

[[noreturn]] void stop_on(history_failure failure) {
  switch (failure) {
    case history_failure::open_for_reading: stop_run(status_open_history, "Error opening corvane.dat for reading");
    case history_failure::read: stop_run(status_history_io, "Error reading/writing benchmark file.");
    case history_failure::close: stop_run(status_close_history, "Error closing corvane.dat");
    case history_failure::open_for_appending: stop_run(status_append_history, "Error opening corvane.dat for writing");
  }
  stop_run(status_history_io, "Error reading/writing benchmark file.");
}

template <typename T>
T value_or_stop(std::variant<T, history_failure> outcome) {
  if (const auto* failure = std::get_if<history_failure>(&outcome)) stop_on(*failure);
  return std::get<T>(std::move(outcome));
}

void tell_waiting() {
  if (error_is_terminal()) error_line("corvane: waiting for another run to finish with corvane.dat");
}

}  // namespace

bool history_due(float run_duration) { return run_duration >= 1.0f; }

float benchmark_value(std::int32_t accepted_digits, float run_duration) {
  const float digits = to_binary32(accepted_digits);
  return digits * (digits * 0.0006f) / run_duration;
}

float rate_value(std::int32_t copies, std::int32_t accepted_digits, float run_duration) {
  return to_binary32(copies) * benchmark_value(accepted_digits, run_duration);
}

void update_history(std::int32_t accepted_digits, float run_duration, std::int32_t copies) {
  if (!history_due(run_duration)) {
    console_line("Computation duration is less than 1 second: corvane.dat has not been updated.");
    return;
  }
  const float value =
      copies == 1 ? benchmark_value(accepted_digits, run_duration) : rate_value(copies, accepted_digits, run_duration);
  if (const auto warning = disturbed_clock_warning()) error_line(*warning);
  history_file file = value_or_stop(history_file::open(history_file_name, tell_waiting));
  const history_name environment = value_or_stop(file.read_name());
  const history_name name = copies == 1 ? environment : rate_name(environment, copies);
  console_line("");
  console_line(benchmark_line(terminal_text(display_name(name)), value));
  if (const auto failure = file.append(name, history_entry(value))) stop_on(*failure);
}

}  // namespace corvane
