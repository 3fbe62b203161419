#include "run/history.hpp"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/binary32.hpp"
#include "run/exit_status.hpp"
#include "run/record_file.hpp"
#include "text/console.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

constexpr const char* history_name = "corvane.dat";

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool is_regular(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Steps 3 to 5: the whole file is read for its last line, then closed.
std::string read_environment_name() {
  const int fd = ::open(history_name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) stop_run(status_open_history, "Error opening corvane.dat for reading");
  if (!is_regular(fd)) {
    // A directory or a device is no history; a device may never end.
    ::close(fd);
    stop_run(status_open_history, "Error opening corvane.dat for reading");
  }
  last_line_scanner scanner;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) stop_run(status_history_io, "Error reading/writing benchmark file.");
    scanner.feed(std::string_view(block, static_cast<std::size_t>(got)));
  }
  if (::close(fd) != 0) stop_run(status_close_history, "Error closing corvane.dat");
  return scanner.environment_name();
}

int open_for_appending() {
  int fd = ::open(history_name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(history_name, O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !is_regular(fd)) stop_run(status_append_history, "Error opening corvane.dat for writing");
  return fd;
}

// True when the file holds something that does not end in a line feed, as
// editors that leave the last line open write it.
bool ends_inside_a_line(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

// One write of one whole line, under a lock so that the check for an open
// last line and the append see the same file when runs finish together.
void append_line(int fd, const std::string& line) {
  ::flock(fd, LOCK_EX);
  const std::string text = (ends_inside_a_line(fd) ? "\n" : "") + line + "\n";
  if (!write_all(fd, text)) stop_run(status_history_io, "Error reading/writing benchmark file.");
  ::flock(fd, LOCK_UN);
}

}  // namespace

bool history_due(float run_duration) { return run_duration >= 1.0f; }

float benchmark_value(std::int32_t accepted_digits, float run_duration) {
  const float digits = to_binary32(accepted_digits);
  return digits * (digits * 0.0006f) / run_duration;
}

std::string benchmark_line(std::string_view name, float value) {
  return "Benchmark value for " + without_trailing_blanks(name) + " is " + general_real_field(value, 15, 7);
}

std::string history_line(std::string_view name, float value) {
  return std::string(name) + " " + general_real_field(value, 15, 7);
}

void last_line_scanner::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      end_line();
      continue;
    }
    if (current_.size() < kept) current_ += c;
    ++current_length_;
  }
}

void last_line_scanner::end_line() {
  std::string line = current_;
  if (current_length_ <= kept && !line.empty() && line.back() == '\r') line.pop_back();
  if (first_line_ && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  last_ = line;
  first_line_ = false;
  current_.clear();
  current_length_ = 0;
}

std::string last_line_scanner::environment_name() const {
  last_line_scanner copy = *this;
  if (copy.current_length_ > 0) copy.end_line();  // a last line without its line feed
  std::string name = copy.last_;
  if (name.size() > name_width) {
    std::size_t cut = name_width;
    while (cut > name_width - 3 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  name.resize(name_width, ' ');
  return name;
}

void update_history(std::int32_t accepted_digits, float run_duration) {
  if (!history_due(run_duration)) {
    console_line("Computation duration is less than 1 second: corvane.dat has not been updated.");
    return;
  }
  const float value = benchmark_value(accepted_digits, run_duration);
  const std::string name = read_environment_name();
  const int fd = open_for_appending();
  console_line("");
  console_line(benchmark_line(name, value));
  append_line(fd, history_line(name, value));
}

}  // namespace corvane
