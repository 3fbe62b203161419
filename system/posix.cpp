// The system layer on POSIX.1-2008 systems, with flock(2) for the lock; under
// Node.js its files and streams, with the rest from system/emscripten.cpp.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/build_info.hpp"
#include "system/failure_reason.hpp"
#include "system/file_primitives.hpp"
#include "system/linux_facts.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

int fd_of(file f) { return static_cast<int>(f.handle); }

bool write_refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

int saved_error = 0;

// Why writing was refused to each descriptor that open_writable opened for
// reading alone: a write to one fails with EBADF, and this is the reason
// the user can act on.
std::vector<std::pair<int, int>> write_refusals;

// Keeps the reason of a failed write or cut to fd: the refusal of writing
// when fd was opened for reading alone (the call fails with EBADF or
// EINVAL), errno otherwise.
void save_write_error(int fd) {
  saved_error = errno;
  if (errno != EBADF && errno != EINVAL) return;
  for (const auto& [refused_fd, error] : write_refusals)
    if (refused_fd == fd) saved_error = error;
}

// The failure of a call, kept for last_error.
template <typename T>
T failed(T result) {
  saved_error = errno;
  return result;
}

// Opens without blocking (a FIFO would wait for its other end), then makes
// the descriptor blocking again for the reads and writes.  A terminal never
// becomes the process's controlling terminal by it.
int open_at_once(const char* name, int flags) {
  const int fd = ::open(name, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return fd;
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// Opens name with flags, or for reading alone when writing is refused; a
// directory is refused too.
std::optional<file> open_writable(const char* name, int flags) {
  int fd = open_at_once(name, flags);
  const int refusal = errno;
  const bool reading_alone = fd < 0 && write_refused(refusal);
  if (reading_alone) fd = open_at_once(name, O_RDONLY);
  if (fd < 0) {
    saved_error = write_refused(refusal) && errno == ENOENT ? refusal : errno;  // the reason it was not created
    return std::nullopt;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    saved_error = EISDIR;
    ::close(fd);
    return std::nullopt;
  }
  if (reading_alone) write_refusals.emplace_back(fd, refusal);
  return file{fd};
}

int descriptor(stream s) {
  switch (s) {
    case stream::input: return STDIN_FILENO;
    case stream::output: return STDOUT_FILENO;
    case stream::error: return STDERR_FILENO;
  }
  return -1;
}

// Blanks the terminal line from the cursor to its end.
constexpr std::string_view erase_to_line_end = "\033[K";

}  // namespace

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open takes the lowest free descriptor: this one.
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) ::close(null);
    }
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit then fails with EFBIG
  std::signal(SIGPIPE, SIG_IGN);  // a write to a closed pipe then fails with EPIPE
}

std::string last_error() { return std::strerror(saved_error); }

void keep_failure_reason(int error) { saved_error = error; }

std::optional<file> open_record(const char* name) { return open_writable(name, O_RDWR | O_CREAT); }

std::optional<file> open_for_reading(const char* name) {
  const int fd = open_at_once(name, O_RDONLY);
  if (fd < 0) return failed(std::nullopt);
  struct stat info;
  const bool stated = ::fstat(fd, &info) == 0;
  if (!stated || S_ISDIR(info.st_mode)) {
    saved_error = stated ? EISDIR : errno;
    ::close(fd);
    return std::nullopt;
  }
  return file{fd};
}

std::optional<file> open_for_appending(const char* name) {
  return open_writable(name, O_RDWR | O_APPEND | O_CREAT);
}

std::ptrdiff_t read_some(file f, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_of(f), buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? failed(-1) : got;
  }
}

bool write_all(file f, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd_of(f), text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      save_write_error(fd_of(f));
      return false;
    }
    if (written == 0) {
      saved_error = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool append_all(file f, std::string_view text) { return write_all(f, text); }  // O_APPEND puts it at the end

bool truncate_to(file f, std::uint64_t size) {
  if (::ftruncate(fd_of(f), static_cast<off_t>(size)) == 0) return true;
  save_write_error(fd_of(f));
  return false;
}

bool make_empty(file f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed(false);
  if (!S_ISREG(info.st_mode)) return true;
  if (::ftruncate(fd_of(f), 0) == 0) return true;
  save_write_error(fd_of(f));
  return false;
}

std::optional<std::uint64_t> size_of(file f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed(std::nullopt);
  return static_cast<std::uint64_t>(info.st_size);
}

std::ptrdiff_t read_at(file f, char* buffer, std::size_t size, std::uint64_t at) {
  for (;;) {
    const ssize_t got = ::pread(fd_of(f), buffer, size, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? failed(-1) : got;
  }
}

void keep_cut_short_reason() { saved_error = EIO; }

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
bool lock(file f) {
  while (::flock(fd_of(f), LOCK_EX) != 0)
    if (errno != EINTR) return failed(false);
  return true;
}

bool try_lock(file f) {
  while (::flock(fd_of(f), LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return failed(false);
  return true;
}

void unlock(file f) { ::flock(fd_of(f), LOCK_UN); }

bool flush_to_disk(file f) { return ::fsync(fd_of(f)) == 0 || failed(false); }

#endif

bool close(file f) {
  std::erase_if(write_refusals, [&](const auto& refusal) { return refusal.first == fd_of(f); });
  return ::close(fd_of(f)) == 0 || failed(false);
}

bool is_regular(file f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed(false);
  return S_ISREG(info.st_mode);
}

bool same_file(file a, file b) {
  struct stat first, second;
  if (::fstat(fd_of(a), &first) != 0 || ::fstat(fd_of(b), &second) != 0) return failed(false);
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

std::optional<file_identity> identity_of_regular(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return file_identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<file_identity> regular_file_identity(file f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed(std::nullopt);
  return identity_of_regular(info);
}

std::optional<file_identity> regular_file_identity(const char* name) {
  struct stat info;
  if (::stat(name, &info) != 0) return failed(std::nullopt);
  return identity_of_regular(info);
}

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
std::optional<file_identity> regular_file_identity(stream s) { return regular_file_identity(file{descriptor(s)}); }

bool is_terminal(stream s) { return ::isatty(descriptor(s)) == 1; }

#endif

std::size_t read_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking standard input: nothing typed yet, which is no end.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

bool write_text(stream s, std::string_view text) { return write_all(file{descriptor(s)}, text); }

void show_status(std::string_view text) {
  write_text(stream::error, std::string("\r").append(text).append(erase_to_line_end));
}

void erase_status() { write_text(stream::error, std::string("\r").append(erase_to_line_end)); }

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
double process_cpu_seconds() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

#if defined(__linux__)
std::vector<int> usable_processors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
  if (processors.empty()) processors.push_back(0);
  return processors;
}

bool bind_this_thread(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) == 0;
}
#else
std::vector<int> usable_processors() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  std::vector<int> processors;
  for (int cpu = 0; cpu < (online > 0 ? online : 1); ++cpu) processors.push_back(cpu);
  return processors;
}

bool bind_this_thread(int) { return false; }  // no portable binding: the system places the threads
#endif

#endif

bool file_exists(const char* name) {
  struct stat info;
  return ::stat(name, &info) == 0;
}

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
int terminal_columns(stream s) {
  winsize size{};
  return ::ioctl(descriptor(s), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

namespace {

std::string text_of(const char* path) {
  const auto f = open_for_reading(path);
  if (!f) return "";
  std::string text;
  read_to_end(*f, [&](std::string_view bytes) { text.append(bytes); });
  close(*f);
  return text;
}

}  // namespace

environment_facts environment_facts_now() {
  environment_facts facts;
  facts.system = system_of_os_release(text_of("/etc/os-release"));
  if (facts.system.empty()) {
    utsname name{};
    if (::uname(&name) == 0) facts.system = std::string(name.sysname) + " " + name.release;
  }
  facts.processor = processor_of_cpuinfo(text_of("/proc/cpuinfo"), build_architecture());
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  facts.logical_processors = online > 0 ? static_cast<int>(online) : 1;
  const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
  facts.memory_gb = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page) / (1u << 30) : 0;
  return facts;
}

#endif

}  // namespace corvane::system
