// The system layer on POSIX.1-2008 systems, with flock(2) and a record lock
// for the lock; under Node.js its files and streams, with the rest from
// system/emscripten.cpp.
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

int fd_of(const file& f) { return static_cast<int>(f.handle()); }

bool write_refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Why writing was refused to each descriptor that open_writable opened for
// reading alone: a write to one fails with EBADF, and this is the reason
// the user can act on.
std::vector<std::pair<int, int>> write_refusals;

// The reason of a failed write or cut to fd: the refusal of writing when
// fd was opened for reading alone (the call fails with EBADF or EINVAL),
// errno otherwise.
error write_error(int fd) {
  int reason = errno;
  if (errno != EBADF && errno != EINVAL) return error_of(reason);
  for (const auto& [refused_fd, refusal] : write_refusals)
    if (refused_fd == fd) reason = refusal;
  return error_of(reason);
}

// The failure of the call that just failed.
error failed() { return error_of(errno); }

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
result<file> open_writable(const char* name, int flags) {
  int fd = open_at_once(name, flags);
  const int refusal = errno;
  const bool reading_alone = fd < 0 && write_refused(refusal);
  if (reading_alone) fd = open_at_once(name, O_RDONLY);
  if (fd < 0) return error_of(write_refused(refusal) && errno == ENOENT ? refusal : errno);  // the reason it was not created
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return error_of(EISDIR);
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

error error_of(int code) { return {std::strerror(code)}; }

result<file> open_record(const char* name) { return open_writable(name, O_RDWR | O_CREAT); }

result<file> open_for_reading(const char* name) {
  const int fd = open_at_once(name, O_RDONLY);
  if (fd < 0) return failed();
  struct stat info;
  const bool stated = ::fstat(fd, &info) == 0;
  if (!stated || S_ISDIR(info.st_mode)) {
    const int reason = stated ? EISDIR : errno;
    ::close(fd);
    return error_of(reason);
  }
  return file{fd};
}

result<file> open_for_appending(const char* name) {
  return open_writable(name, O_RDWR | O_APPEND | O_CREAT);
}

std::optional<std::string> write_refusal(const file& f) {
  for (const auto& [refused_fd, error] : write_refusals)
    if (refused_fd == fd_of(f)) return std::string(std::strerror(error));
  return std::nullopt;
}

#if !defined(__EMSCRIPTEN__)  // Node.js tells this: system/emscripten.cpp
result<void> can_open_more(int count) {
  std::vector<int> taken;
  for (int fd; static_cast<int>(taken.size()) < count && (fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0;)
    taken.push_back(fd);
  const bool room = static_cast<int>(taken.size()) == count;
  const error reason = room ? error{} : failed();
  for (const int fd : taken) ::close(fd);
  if (!room) return reason;
  return {};
}
#endif

result<std::size_t> read_some(const file& f, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_of(f), buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed();
    return static_cast<std::size_t>(got);
  }
}

namespace {

result<void> write_all_to(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return write_error(fd);
    if (written == 0) return error_of(EIO);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

result<void> write_all(const file& f, std::string_view text) { return write_all_to(fd_of(f), text); }

result<void> append_all(const file& f, std::string_view text) { return write_all(f, text); }  // O_APPEND puts it at the end

result<void> truncate_to(const file& f, std::uint64_t size) {
  if (::ftruncate(fd_of(f), static_cast<off_t>(size)) == 0) return {};
  return write_error(fd_of(f));
}

result<void> make_empty(const file& f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed();
  if (!S_ISREG(info.st_mode)) return {};
  if (::ftruncate(fd_of(f), 0) == 0) return {};
  return write_error(fd_of(f));
}

result<std::uint64_t> size_of(const file& f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed();
  return static_cast<std::uint64_t>(info.st_size);
}

result<std::size_t> read_at(const file& f, char* buffer, std::size_t size, std::uint64_t at) {
  for (;;) {
    const ssize_t got = ::pread(fd_of(f), buffer, size, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed();
    return static_cast<std::size_t>(got);
  }
}

error cut_short() { return error_of(EIO); }

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
namespace {

// Beside flock, which runs on this system see, a record lock on the whole
// file: the lock that Windows' LockFileEx becomes under wine and on a Samba
// share, and that NFS carries between machines.  An open-file-description
// lock where the kernel has it (Linux 3.15), as it belongs to the
// descriptor as flock does; else a process's record lock, which any close
// of the file in this process drops (close takes it again).
enum class record_lock_kind { unknown, description, process };
record_lock_kind record_locks = record_lock_kind::unknown;

// The descriptors that hold a process's record lock, for close.
std::vector<int> record_locked;

enum class record_result { taken, held, none, failed };

// fcntl's answer to the record lock `whole` on fd, of the kind this kernel has.
int set_record_lock(int fd, struct flock& whole, bool wait) {
#if defined(F_OFD_SETLK)
  if (record_locks != record_lock_kind::process) {
    whole.l_pid = 0;
    const int result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole);
    if (result == 0) record_locks = record_lock_kind::description;
    if (result == 0 || errno != EINVAL || record_locks == record_lock_kind::description) return result;
    record_locks = record_lock_kind::process;  // a kernel from before open-file-description locks
  }
#endif
  record_locks = record_lock_kind::process;
  return ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &whole);
}

// Takes (or with F_UNLCK releases) the record lock on all of fd's file,
// waiting for it or not.  A descriptor opened for reading alone takes a
// shared lock, which keeps out another's exclusive lock all the same.
// `none` where the file system has no record locks: flock then stands alone.
record_result record_lock(int fd, short type, bool wait) {
  struct flock whole{};
  const int access = ::fcntl(fd, F_GETFL);
  whole.l_type = type == F_WRLCK && access != -1 && (access & O_ACCMODE) == O_RDONLY ? F_RDLCK : type;
  whole.l_whence = SEEK_SET;  // l_start and l_len 0: from the start to whatever end
  for (;;) {
    if (set_record_lock(fd, whole, wait) == 0) {
      std::erase(record_locked, fd);
      if (record_locks == record_lock_kind::process && type != F_UNLCK) record_locked.push_back(fd);
      return record_result::taken;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return record_result::held;  // errno tells why, as for `failed`
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return record_result::none;
    return record_result::failed;
  }
}

// Takes both locks: flock first, so that two runs here queue on it alone.
result<void> lock_both(int fd, bool wait) {
  while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return failed();
  const record_result record = record_lock(fd, F_WRLCK, wait);
  if (record == record_result::taken || record == record_result::none) return {};
  const error reason = failed();
  ::flock(fd, LOCK_UN);
  return reason;
}

}  // namespace

result<void> lock(const file& f) { return lock_both(fd_of(f), true); }

result<void> try_lock(const file& f) { return lock_both(fd_of(f), false); }

void unlock(const file& f) {
  record_lock(fd_of(f), F_UNLCK, false);
  ::flock(fd_of(f), LOCK_UN);
}

result<void> flush_to_disk(const file& f) {
  if (::fsync(fd_of(f)) != 0) return failed();
  return {};
}

#endif

result<void> file::close() {
  if (handle_ == no_handle) return {};
  const int fd = static_cast<int>(std::exchange(handle_, no_handle));
  std::erase_if(write_refusals, [&](const auto& refusal) { return refusal.first == fd; });
#if !defined(__EMSCRIPTEN__)
  std::erase(record_locked, fd);
  struct stat closed;
  const bool others_locked = !record_locked.empty() && ::fstat(fd, &closed) == 0;
#endif
  const std::optional<error> refused = ::close(fd) == 0 ? std::nullopt : std::optional(failed());
#if !defined(__EMSCRIPTEN__)
  // A process's record locks on the file went with it: the holders of this
  // file's locks take theirs again.
  const std::vector<int> holders = others_locked ? record_locked : std::vector<int>{};
  for (const int holder : holders) {
    struct stat info;
    if (::fstat(holder, &info) == 0 && info.st_dev == closed.st_dev && info.st_ino == closed.st_ino)
      record_lock(holder, F_WRLCK, false);
  }
#endif
  if (refused) return *refused;
  return {};
}

bool is_regular(const file& f) {
  struct stat info;
  return ::fstat(fd_of(f), &info) == 0 && S_ISREG(info.st_mode);
}

bool same_file(const file& a, const file& b) {
  struct stat first, second;
  if (::fstat(fd_of(a), &first) != 0 || ::fstat(fd_of(b), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

std::optional<file_identity> identity_of_regular(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return file_identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<file_identity> regular_file_identity_of(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return identity_of_regular(info);
}

}  // namespace

std::optional<file_identity> regular_file_identity(const file& f) { return regular_file_identity_of(fd_of(f)); }

std::optional<file_identity> regular_file_identity(const char* name) {
  struct stat info;
  if (::stat(name, &info) != 0) return std::nullopt;
  return identity_of_regular(info);
}

#if !defined(__EMSCRIPTEN__)  // Node.js tells these: system/emscripten.cpp
std::optional<file_identity> regular_file_identity(stream s) { return regular_file_identity_of(descriptor(s)); }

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

result<void> write_text(stream s, std::string_view text) { return write_all_to(descriptor(s), text); }

// A status line that does not get there is no failure: the next one tries again.
void show_status(std::string_view text) {
  static_cast<void>(write_text(stream::error, std::string("\r").append(text).append(erase_to_line_end)));
}

void erase_status() { static_cast<void>(write_text(stream::error, std::string("\r").append(erase_to_line_end))); }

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
int terminal_columns() {
  winsize size{};
  return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

namespace {

std::string text_of(const char* path) {
  const auto f = open_for_reading(path);
  if (!f) return "";
  std::string text;
  // A read error leaves what came before it: the facts are a best effort.
  static_cast<void>(read_to_end(*f, [&](std::string_view bytes) { text.append(bytes); }));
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
