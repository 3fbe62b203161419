#include "history/history_file.hpp"

namespace corvane {

name_reading read_environment_name(const char* path) {
  const auto file = system::open_for_reading(path);
  if (!file) return {history_failure::open_for_reading, {}};
  if (!system::is_regular(*file)) {
    // A directory or a device is no history; a device may never end.
    system::close(*file);
    return {history_failure::open_for_reading, {}};
  }
  last_line_scanner scanner;
  char block[65536];
  for (;;) {
    const std::ptrdiff_t got = system::read_some(*file, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      system::close(*file);
      return {history_failure::read, {}};
    }
    scanner.feed(std::string_view(block, static_cast<std::size_t>(got)));
  }
  if (!system::close(*file)) return {history_failure::close, {}};
  return {history_failure::none, scanner.name()};
}

append_opening open_for_appending(const char* path) {
  const auto file = system::open_for_appending(path);
  if (!file) return {history_failure::open_for_appending, {}};
  if (!system::is_regular(*file)) {
    system::close(*file);
    return {history_failure::open_for_appending, {}};
  }
  return {history_failure::none, *file};
}

history_failure append_line(system::file file, const history_name& name, std::string_view entry) {
  system::lock(file);
  const auto size = system::size_of(file);
  const auto tail = system::last_bytes(file, tail_bytes_needed);
  const bool written =
      size && tail && system::write_all(file, separator_before_append(name, *tail, *size) + encoded_line(name, entry));
  const bool flushed = written && system::flush_to_disk(file);
  system::unlock(file);
  return flushed ? history_failure::none : history_failure::read;
}

}  // namespace corvane
