#include "run/history.hpp"

#include "engine/binary32.hpp"
#include "run/exit_status.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

constexpr const char* history_file = "corvane.dat";

[[noreturn]] void stop_on_io_error() { stop_run(status_history_io, "Error reading/writing benchmark file."); }

// Steps 3 to 5: the whole file is read for its last line, then closed.
history_name read_environment_name() {
  const auto file = system::open_for_reading(history_file);
  if (!file) stop_run(status_open_history, "Error opening corvane.dat for reading");
  if (!system::is_regular(*file)) {
    // A directory or a device is no history; a device may never end.
    system::close(*file);
    stop_run(status_open_history, "Error opening corvane.dat for reading");
  }
  last_line_scanner scanner;
  char block[65536];
  for (;;) {
    const std::ptrdiff_t got = system::read_some(*file, block, sizeof block);
    if (got == 0) break;
    if (got < 0) stop_on_io_error();
    scanner.feed(std::string_view(block, static_cast<std::size_t>(got)));
  }
  if (!system::close(*file)) stop_run(status_close_history, "Error closing corvane.dat");
  return scanner.name();
}

system::file open_for_appending() {
  const auto file = system::open_for_appending(history_file);
  if (!file || !system::is_regular(*file)) stop_run(status_append_history, "Error opening corvane.dat for writing");
  return *file;
}

// One write of one whole line, under a lock so that the check for an open
// last line and the append see the same file when runs finish together;
// then the line is flushed to the disk, so that a run that reports success
// has its line on stable storage.
void append_line(system::file file, const history_name& name, const std::string& line) {
  system::lock(file);
  const auto tail = system::last_bytes(file, tail_bytes_needed);
  if (!tail) stop_on_io_error();
  if (!system::write_all(file, separator_before_append(name, *tail) + line)) stop_on_io_error();
  if (!system::flush_to_disk(file)) stop_on_io_error();
  system::unlock(file);
}

}  // namespace

bool history_due(float run_duration) { return run_duration >= 1.0f; }

float benchmark_value(std::int32_t accepted_digits, float run_duration) {
  const float digits = to_binary32(accepted_digits);
  return digits * (digits * 0.0006f) / run_duration;
}

std::string benchmark_line(std::string_view name, float value) {
  return "Benchmark value for " + std::string(name) + " is " + general_real_field(value, 15, 7);
}

std::string history_entry(float value) {
  std::string entry(1, ' ');
  return entry.append(general_real_field(value, 15, 7));
}

void update_history(std::int32_t accepted_digits, float run_duration) {
  if (!history_due(run_duration)) {
    console_line("Computation duration is less than 1 second: corvane.dat has not been updated.");
    return;
  }
  const float value = benchmark_value(accepted_digits, run_duration);
  const history_name name = read_environment_name();
  const system::file file = open_for_appending();
  console_line("");
  console_line(benchmark_line(display_name(name), value));
  append_line(file, name, encoded_line(name, history_entry(value)));
}

}  // namespace corvane
