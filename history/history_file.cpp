#include "history/history_file.hpp"

#include <chrono>
#include <thread>

namespace corvane {
namespace {

// Takes the lock, polling for a second before waiting in silence.
void lock_waiting(system::file file, const std::function<void()>& waiting) {
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < patience) {
    if (system::try_lock(file)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waiting) waiting();
  system::lock(file);
}

}  // namespace

expected<history_file, history_failure> history_file::open(const char* path, const std::function<void()>& waiting) {
  const auto reading = system::open_for_reading(path);
  if (!reading) return history_failure::open_for_reading;
  if (!system::is_regular(*reading)) {
    // A directory or a device is no history; a device may never end.
    system::close(*reading);
    return history_failure::open_for_reading;
  }
  const auto appending = system::open_for_appending(path);
  if (!appending || !system::is_regular(*appending)) {
    if (appending) system::close(*appending);
    system::close(*reading);
    return history_failure::open_for_appending;
  }
  lock_waiting(*appending, waiting);
  return history_file(*reading, *appending);
}

expected<history_name, history_failure> history_file::read_name() {
  // Read through the locked handle: on Windows a lock keeps out every other
  // handle, this process's own too.
  last_line_scanner scanner;
  if (!system::read_to_end(appending_, [&](std::string_view bytes) { scanner.feed(bytes); }))
    return history_failure::read;
  if (!system::close(reading_)) return history_failure::close;
  return scanner.name();
}

expected<void, history_failure> history_file::append(const history_name& name, std::string_view entry) {
  const auto size = system::size_of(appending_);
  const auto tail = system::last_bytes(appending_, tail_bytes_needed);
  bool done = false;
  if (size && tail) {
    done = system::append_all(appending_, separator_before_append(name, *tail, *size) + encoded_line(name, entry));
    // No part of a line may stay: the next run would take it as the name.
    if (!done) system::truncate_to(appending_, *size);
    done = done && system::flush_to_disk(appending_);
  }
  system::unlock(appending_);
  if (!done) return history_failure::read;
  return {};
}

}  // namespace corvane
