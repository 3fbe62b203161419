#include "run/closing_step.hpp"

#include "engine/binary32.hpp"
#include "history/history_file.hpp"
#include "history/history_line.hpp"
#include "run/exit_status.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

void stop_unless_done(history_failure failure) {
  switch (failure) {
    case history_failure::none: return;
    case history_failure::open_for_reading:
      stop_run(status_open_history, "Error opening corvane.dat for reading");
    case history_failure::read: stop_run(status_history_io, "Error reading/writing benchmark file.");
    case history_failure::close: stop_run(status_close_history, "Error closing corvane.dat");
    case history_failure::open_for_appending:
      stop_run(status_append_history, "Error opening corvane.dat for writing");
  }
}

}  // namespace

bool history_due(float run_duration) { return run_duration >= 1.0f; }

float benchmark_value(std::int32_t accepted_digits, float run_duration) {
  const float digits = to_binary32(accepted_digits);
  return digits * (digits * 0.0006f) / run_duration;
}

void update_history(std::int32_t accepted_digits, float run_duration) {
  if (!history_due(run_duration)) {
    console_line("Computation duration is less than 1 second: corvane.dat has not been updated.");
    return;
  }
  const float value = benchmark_value(accepted_digits, run_duration);
  const name_reading reading = read_environment_name(history_file_name);
  stop_unless_done(reading.failure);
  const append_opening opening = open_for_appending(history_file_name);
  stop_unless_done(opening.failure);
  console_line("");
  console_line(benchmark_line(display_name(reading.name), value));
  stop_unless_done(append_line(opening.file, reading.name, history_entry(value)));
}

}  // namespace corvane
