#include "run/record_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run/exit_status.hpp"

namespace corvane {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<record_file> record_file::open(const char* name) {
  int fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return record_file(fd);
}

bool record_file::write(std::string_view text) {
  if (!emptied_) {
    // Only a regular file has content to drop; a device or a pipe has none.
    struct stat info;
    if (::fstat(fd_, &info) != 0) return false;
    if (S_ISREG(info.st_mode) && ::ftruncate(fd_, 0) != 0) return false;
    emptied_ = true;
  }
  return write_all(fd_, text);
}

void write_or_stop(record_file& file, std::string_view text) {
  if (!file.write(text)) stop_run(status_write_error, "Write error.");
}

}  // namespace corvane
