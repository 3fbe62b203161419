#include "run/record_file.hpp"

#include "run/exit_status.hpp"

namespace corvane {

std::optional<record_file> record_file::open(const char* name) {
  const auto file = system::open_record(name);
  if (!file) return std::nullopt;
  return record_file(*file);
}

bool record_file::write(std::string_view text) {
  if (!emptied_) {
    if (!system::make_empty(file_)) return false;
    emptied_ = true;
  }
  return system::write_all(file_, text);
}

std::optional<std::string> record_file::read_back() const { return system::read_whole(file_); }

void write_or_stop(record_file& file, std::string_view text) {
  if (!file.write(text)) stop_run(status_write_error, "Write error.");
}

}  // namespace corvane
