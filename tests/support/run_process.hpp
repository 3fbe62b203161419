// Running the real program in a directory of its own, as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

// A fresh directory under the system's temporary directory, removed at the end.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct run_options {
  std::vector<std::string> environment;  // NAME=value, added to the caller's
  bool unprivileged = false;             // as user and group 65534, via setpriv
  bool close_stdin = false;              // no standard input at all
  std::string preload;                   // a library for LD_PRELOAD
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> wrapper;      // a command that runs the program, as strace does
  std::string program;                   // another build of the program than the one under test
};

struct run_result {
  std::string out;
  std::string err;              // without the warnings below
  std::string clock_warning;    // the warning of a disturbed clock, when the run gave it
  std::string history_warning;  // the warning of a value that will not be recorded, when the run gave it
  int status = -1;  // the exit status, or -1 after a signal
  int signal = 0;
  double seconds = 0;  // wall time of the whole process
};

run_result run_corvane(const std::filesystem::path& dir, const std::string& input, const run_options& options = {});

// Whether unprivileged runs can be made here (as root, with setpriv).
bool can_run_unprivileged();

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& content);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace corvane::test
