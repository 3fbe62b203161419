// The operating system as the program uses it: files in the current
// directory, the standard streams and the local time.  Primitives alone, one
// face a platform (system/posix*.cpp, system/windows*.cpp,
// system/emscripten.cpp); nothing else in the program talks to the system
// directly, and what a call's answer means for the run's files is files/'s.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "status/expected.hpp"

namespace corvane::system {

// Makes the process safe to start its work: a standard stream that is
// closed gets the null device, so that no file of the program lands on it,
// and an oversized or broken write fails with an error instead of a signal.
void prepare_process();

// Why a call of this layer failed, as the system words it ("No such file
// or directory"): handed back with the call, in place of its result.
struct error {
  std::string reason;
  // An open failed for the rights it asked for: the file or the directory
  // is write-protected, or the file system is read-only.
  bool refused = false;
  // An open found no file of the name, or no folder on its path (POSIX's
  // ENOENT, Windows' ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND).
  bool missing = false;
  // A lock is held by another, which a try_lock does not wait for.
  bool held = false;
  // The file system gives no locks at all (an NFS mount without its lock
  // manager): the file can be used, only unlocked.
  bool no_locks = false;
};

template <typename T>
using result = expected<T, error>;

#if defined(_WIN32)
// The command line as Windows hands it to wmain, in UTF-16, as UTF-8: the
// form in which the program holds names, whatever the ANSI code page.
std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

// An open file, a descriptor on POSIX, a HANDLE on Windows.  Its rule: one
// owner, and the file is closed when that owner lets it go.  Its lock goes with it: whoever needs the lock for
// the whole run keeps the file that long.
class file {
 public:
  explicit file(std::intptr_t handle) : handle_(handle) {}
  file(file&& other) noexcept : handle_(std::exchange(other.handle_, no_handle)) {}
  file& operator=(file&& other) noexcept {
    if (this != &other) {
      static_cast<void>(close());
      handle_ = std::exchange(other.handle_, no_handle);
    }
    return *this;
  }
  // A failure of this close has nobody to tell: an owner that must know
  // closes first.
  ~file() { static_cast<void>(close()); }

  std::intptr_t handle() const { return handle_; }

  // Closes it now, for the failure that only a close tells; closing it
  // again does nothing.
  result<void> close();

 private:
  // -1 is neither a descriptor nor a handle that an open hands back.
  static constexpr std::intptr_t no_handle = -1;
  std::intptr_t handle_;
};

// Every open below is made so that it cannot block (a FIFO without a
// writer, say); the file is then used for blocking reads and writes.

// Opens or creates a file for reading and writing.  A directory in its
// place is refused.  The content is left as it is.
result<file> open_read_write(const char* name);

// Opens an existing file for reading; a directory is refused.
result<file> open_for_reading(const char* name);

// Opens or creates a file for reading and appending; a directory is refused.
result<file> open_for_appending(const char* name);

// Whether the process may open `count` more files now: on POSIX its limit
// of open descriptors (ulimit -n) leaves room for them, or the reason not.
result<void> can_open_more(int count);

// Appends all of text at the end of a file opened for appending.
result<void> append_all(const file& f, std::string_view text);

// Cuts a regular file back to size bytes.
result<void> truncate_to(const file& f, std::uint64_t size);

// Up to size bytes from the current position: the count read, 0 at the end
// of the file.
result<std::size_t> read_some(const file& f, char* buffer, std::size_t size);

// Writes all of text, going on after partial writes.
result<void> write_all(const file& f, std::string_view text);

// Empties a regular file and leaves other files (a device, a pipe) alone.
result<void> make_empty(const file& f);

// Up to size bytes from offset `at`: the count read, 0 at the end of the
// file.  The file position is neither used nor kept: POSIX leaves it,
// Windows moves it.
result<std::size_t> read_at(const file& f, char* buffer, std::size_t size, std::uint64_t at);

// The size of a regular file in bytes.
result<std::uint64_t> size_of(const file& f);

// Where the data of a file of `size` bytes ends, as far as the system
// tells: from there to `size` the file is a hole, which reads as NUL bytes
// and is not stored (a sparse file, or what a crash left).  `size` where
// the system tells of no holes.  The file position may move.
std::uint64_t data_end(const file& f, std::uint64_t size);

// The failure of a file that ended before the size it had a moment ago:
// another program cut it meanwhile.
error cut_short();

// An exclusive lock on the whole file, held until unlock or close: lock
// waits for it, try_lock takes it only when no other holds it.  A lock that
// another holds fails as `held`; a file system without locks as `no_locks`;
// what each means for a file of the run is files/locks.hpp's.
result<void> lock(const file& f);
result<void> try_lock(const file& f);
void unlock(const file& f);

// Writes the file's data through to stable storage.
result<void> flush_to_disk(const file& f);

// Whether the file is a regular file (not a directory, a device or a pipe);
// false too when the system cannot tell.
bool is_regular(const file& f);

// Whether two open files are one file on the disk; false too when the
// system cannot tell.
bool same_file(const file& a, const file& b);

// What tells a file from every other: its device and inode on POSIX, its
// volume's serial number and its file ID on Windows.  Two names or handles
// with one identity are one file: a hard link, a symbolic link, a
// redirection.
struct file_identity {
  std::uint64_t volume;
  std::uint64_t index;
  // How much of it the system told: wine tells no volume of a handle that
  // a Unix shell handed down, and a system may tell nothing of a disk file.
  enum class known { whole, index_only, nothing };
  known told = known::whole;
  // The system's reason, where it told nothing; no part of the identity.
  std::string unknown_because = {};
  friend bool operator==(const file_identity& a, const file_identity& b) {
    return a.volume == b.volume && a.index == b.index && a.told == b.told;
  }
};

enum class stream { input, output, error };

// The identity of a regular file: an open one, the one a name leads to
// (through links; nothing is opened that could block or be created), or a
// standard stream's.  Nothing for a directory, a device, a pipe, a console,
// a name that leads nowhere, or when the system cannot tell.
std::optional<file_identity> regular_file_identity(const file& f);
std::optional<file_identity> regular_file_identity(const char* name);
std::optional<file_identity> regular_file_identity(stream s);

bool is_terminal(stream s);

// The keys that end input typed on a terminal, as the help names them:
// "Ctrl+D", or in a Windows console "Ctrl+Z then Enter".
std::string end_of_input_keys();

// Up to size bytes of standard input: the count, or 0 at its end or on an
// error.  Input that is not there yet is waited for, also on a
// non-blocking descriptor.
std::size_t read_input(char* buffer, std::size_t size);

// Writes UTF-8 text to standard output or standard error as it stands; a
// console shows it as UTF-8.  An error when it did not all get there.
result<void> write_text(stream s, std::string_view text);

// The self-updating status line of a terminal on standard error: shows text
// from the start of the line, erasing what stood there; erase_status blanks it.
void show_status(std::string_view text);
void erase_status();

// The local date and time now.
std::tm local_time_now();

// The processor time the process has used so far, all its threads, in seconds.
double process_cpu_seconds();

// The processor time the calling thread has used so far, in seconds;
// nothing where the system does not tell it.
std::optional<double> thread_cpu_seconds();

// The processors this process may run on, by number: its affinity, so that
// taskset and a container's cpuset count.  Never empty.
std::vector<int> usable_processors();

// The processors' worth of time that a quota allows this process, as 1.5
// for 150 ms in every 100 ms: the smallest quota of its control groups
// (Linux, cgroup v2 or v1, which container runtimes set) or its job's hard
// cap (Windows).  Nothing when no quota holds or the system cannot tell.
std::optional<double> processor_quota();

// Binds the calling thread to one processor; false when that is refused.
bool bind_this_thread(int processor);

// The processor the calling thread runs on now, as the system numbers
// them (the numbers of usable_processors); nothing where it cannot tell.
std::optional<int> current_processor();

// Whether a file of that name exists.
bool file_exists(const char* name);

// The width in columns of the terminal that the stream writes to, as it is
// now (the window may change size at any time), or 0.
int terminal_columns(stream s);

// What names this computing environment, as the system tells it.
struct environment_facts {
  std::string system;      // "Debian 12", "Windows 11 build 22631"; "" when unknown
  std::string processor;   // the model as the system names it; "" when unknown
  int logical_processors;  // of the machine, not of this process's mask
  double memory_gb;        // the installed memory, 0 when unknown
};
environment_facts environment_facts_now();

}  // namespace corvane::system
