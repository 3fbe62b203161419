#include "tests/support/run_process.hpp"

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CORVANE_EXECUTABLE
#define CORVANE_EXECUTABLE "corvane"
#endif

namespace corvane::test {

temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::permissions(path_, std::filesystem::perms::all);  // open to the unprivileged user
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool can_run_unprivileged() { return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0; }

namespace {

// The pipes of a child's standard streams: [0] the reading end, [1] the writing end.
struct child_pipes {
  int in[2], out[2], err[2];
};

// In the child: its streams on the pipes, its directory and its settings,
// then the program, under options.wrapper and setpriv when asked.
[[noreturn]] void become_program(const std::filesystem::path& dir, std::string executable, const run_options& options,
                                 const child_pipes& p) {
  ::dup2(p.in[0], 0);
  ::dup2(p.out[1], 1);
  ::dup2(p.err[1], 2);
  for (int fd : {p.in[0], p.in[1], p.out[0], p.out[1], p.err[0], p.err[1]}) ::close(fd);
  if (options.close_stdin) ::close(0);
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  for (const auto& setting : options.environment) ::putenv(const_cast<char*>(setting.c_str()));
  if (!options.preload.empty()) {
    ::setenv("LD_PRELOAD", options.preload.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);  // the shim comes before a sanitizer's runtime
  }
  std::vector<std::string> command = options.wrapper;
  if (options.unprivileged)
    command.insert(command.end(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  command.push_back(std::move(executable));
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// In the parent: feeds input to the child while collecting its standard
// output and error, until both end.
void exchange(const child_pipes& p, const std::string& input, run_result& result) {
  ::close(p.in[0]);
  ::close(p.out[1]);
  ::close(p.err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  ::fcntl(p.in[1], F_SETFL, O_NONBLOCK);
  std::size_t sent = 0;
  int to_child = p.in[1];
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    pollfd fds[3] = {{out_open ? p.out[0] : -1, POLLIN, 0}, {err_open ? p.err[0] : -1, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
    char block[65536];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = ::read(fds[i].fd, block, sizeof block);
      if (got <= 0) (i == 0 ? out_open : err_open) = false;
      else (i == 0 ? result.out : result.err).append(block, static_cast<std::size_t>(got));
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = ::write(to_child, input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put < 0 && errno != EAGAIN) sent = input.size();
      if (sent == input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) ::close(to_child);
  ::close(p.out[0]);
  ::close(p.err[0]);
}

// Moves each line of standard error that begins with `warning` out of it,
// keeping the last in `kept`.
void take_out(run_result& result, const std::string& warning, std::string& kept) {
  for (std::size_t at; (at = result.err.find(warning)) != std::string::npos;) {
    const std::size_t end = result.err.find('\n', at);
    const std::size_t length = (end == std::string::npos ? result.err.size() : end + 1) - at;
    kept = result.err.substr(at, length);
    result.err.erase(at, length);
  }
}

// The same for each line that holds `marker` anywhere.
void take_out_lines_with(run_result& result, const std::string& marker, std::string& kept) {
  for (std::size_t at; (at = result.err.find(marker)) != std::string::npos;) {
    const std::size_t start = result.err.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::size_t end = result.err.find('\n', at);
    const std::size_t length = (end == std::string::npos ? result.err.size() : end + 1) - from;
    kept = result.err.substr(from, length);
    result.err.erase(from, length);
  }
}

}  // namespace

run_result run_corvane(const std::filesystem::path& dir, const std::string& input, const run_options& options) {
  std::string executable = options.program.empty() ? CORVANE_EXECUTABLE : options.program;
  if (options.unprivileged) {
    // The build tree may be out of the unprivileged user's reach.
    const auto copy = dir / ".corvane";
    std::filesystem::copy_file(executable, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::all);
    executable = copy.string();
  }
  child_pipes p;
  if (::pipe(p.in) || ::pipe(p.out) || ::pipe(p.err)) throw std::runtime_error("pipe failed");
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) become_program(dir, executable, options, p);
  run_result result;
  exchange(p, input, result);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  // A loaded test machine takes the processor from a run now and then, and
  // the run says so; that line is the machine's, not the test's.  Most runs
  // of the tests have no history, and say so too.
  take_out(result, "corvane: the computation ran only ", result.clock_warning);
  take_out_lines_with(result, ", so this run's benchmark value will not be recorded", result.history_warning);
  return result;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace corvane::test
