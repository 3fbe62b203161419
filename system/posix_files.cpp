// The file calls of POSIX.1-2008, which the native POSIX face and the
// Node.js face (system/emscripten.cpp, on Node's own file system) share.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {
int fd_of(const file& f) { return static_cast<int>(f.handle()); }

error error_of(int code) { return {std::strerror(code)}; }

error failed() { return error_of(errno); }

namespace {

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

// Opens name with flags; a directory is refused.
result<file> open_file(const char* name, int flags) {
  const int fd = open_at_once(name, flags);
  if (fd < 0) {
    const int code = errno;
    error failure = error_of(code);
    failure.refused = code == EACCES || code == EPERM || code == EROFS;
    failure.missing = code == ENOENT;
    return failure;
  }
  struct stat info;
  const bool stated = ::fstat(fd, &info) == 0;
  if (!stated || S_ISDIR(info.st_mode)) {
    const int reason = stated ? EISDIR : errno;
    ::close(fd);
    return error_of(reason);
  }
  return file{fd};
}

}  // namespace

result<file> open_read_write(const char* name) { return open_file(name, O_RDWR | O_CREAT); }

result<file> open_for_reading(const char* name) { return open_file(name, O_RDONLY); }

result<file> open_for_appending(const char* name) { return open_file(name, O_RDWR | O_APPEND | O_CREAT); }

result<std::size_t> read_some(const file& f, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_of(f), buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed();
    return static_cast<std::size_t>(got);
  }
}

result<void> write_all_to(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failed();
    if (written == 0) return error_of(EIO);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

result<void> write_all(const file& f, std::string_view text) { return write_all_to(fd_of(f), text); }

result<void> append_all(const file& f, std::string_view text) { return write_all(f, text); }  // O_APPEND puts it at the end

result<void> truncate_to(const file& f, std::uint64_t size) {
  if (::ftruncate(fd_of(f), static_cast<off_t>(size)) == 0) return {};
  return failed();
}

result<void> make_empty(const file& f) {
  struct stat info;
  if (::fstat(fd_of(f), &info) != 0) return failed();
  if (!S_ISREG(info.st_mode)) return {};
  if (::ftruncate(fd_of(f), 0) == 0) return {};
  return failed();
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

// The end of the last extent of data, found by halving: an lseek to
// SEEK_DATA from a point past it finds none (ENXIO).
std::uint64_t data_end(const file& f, std::uint64_t size) {
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
  const int fd = fd_of(f);
  std::uint64_t data_before = 0, none_from = size;  // data ends in [data_before, none_from]
  while (data_before < none_from) {
    const std::uint64_t middle = data_before + (none_from - data_before) / 2;
    const off_t data = ::lseek(fd, static_cast<off_t>(middle), SEEK_DATA);
    if (data < 0) {
      if (errno != ENXIO) return size;  // no holes told here
      none_from = middle;
      continue;
    }
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole <= data || static_cast<std::uint64_t>(hole) > size) return size;
    data_before = static_cast<std::uint64_t>(hole);
  }
  return none_from;
#else
  static_cast<void>(f);
  return size;
#endif
}

error cut_short() { return error_of(EIO); }

result<void> close_descriptor(int fd) {
  if (::close(fd) != 0) return failed();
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

}  // namespace

std::optional<file_identity> regular_file_identity_of(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return identity_of_regular(info);
}

std::optional<file_identity> regular_file_identity(const file& f) { return regular_file_identity_of(fd_of(f)); }

std::optional<file_identity> regular_file_identity(const char* name) {
  struct stat info;
  if (::stat(name, &info) != 0) return std::nullopt;
  return identity_of_regular(info);
}

std::string text_of(const char* path, std::size_t limit) {
  const auto f = open_for_reading(path);
  if (!f) return "";
  std::string text;
  char block[4096];
  // A read error leaves what came before it: the facts are a best effort.
  for (std::size_t wanted; (wanted = std::min(sizeof block, limit - text.size())) > 0;) {
    const auto got = read_some(*f, block, wanted);
    if (!got || *got == 0) break;
    text.append(block, *got);
  }
  return text;
}

bool file_exists(const char* name) {
  struct stat info;
  return ::stat(name, &info) == 0;
}

#if !defined(__EMSCRIPTEN__)  // Node's face tells these its own way (system/emscripten.cpp)
result<void> flush_to_disk(const file& f) {
  if (::fsync(fd_of(f)) != 0) return failed();
  return {};
}

std::optional<file_identity> regular_file_identity(stream s) { return regular_file_identity_of(descriptor(s)); }
#endif

}  // namespace corvane::system
