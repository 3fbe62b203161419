// The locks of the native POSIX face: flock(2) and a record lock on the
// whole file, and the close of a file, which gives a process's record locks
// back to the holders of the same file.
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {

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

// Whether a lock call's errno says that the file system has no such locks.
bool no_lock_support(int code) { return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS; }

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
    if (no_lock_support(errno)) return record_result::none;
    return record_result::failed;
  }
}

// The failure of the lock call that just failed: held by another, or none
// to be had on this file system.
error lock_failure() {
  const int code = errno;
  error failure = error_of(code);
  failure.held = code == EWOULDBLOCK || code == EAGAIN || code == EACCES;
  failure.no_locks = no_lock_support(code);
  return failure;
}

// Takes both locks: flock first, so that two runs here queue on it alone.
// Either stands alone where the file system has only the other kind.
result<void> lock_both(int fd, bool wait) {
  bool flocked = true;
  while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (!no_lock_support(errno)) return lock_failure();
    flocked = false;
    break;
  }
  const error flock_failure = flocked ? error{} : lock_failure();
  const record_result record = record_lock(fd, F_WRLCK, wait);
  if (record == record_result::taken) return {};
  if (record == record_result::none) {
    if (flocked) return {};
    return flock_failure;
  }
  const error reason = lock_failure();
  if (flocked) ::flock(fd, LOCK_UN);
  return reason;
}

}  // namespace

result<void> lock(const file& f) { return lock_both(fd_of(f), true); }

result<void> try_lock(const file& f) { return lock_both(fd_of(f), false); }

void unlock(const file& f) {
  record_lock(fd_of(f), F_UNLCK, false);
  ::flock(fd_of(f), LOCK_UN);
}

result<void> file::close() {
  if (handle_ == no_handle) return {};
  const int fd = static_cast<int>(std::exchange(handle_, no_handle));
  std::erase(record_locked, fd);
  struct stat closed;
  const bool others_locked = !record_locked.empty() && ::fstat(fd, &closed) == 0;
  const result<void> done = close_descriptor(fd);
  // A process's record locks on the file went with it: the holders of this
  // file's locks take theirs again.
  const std::vector<int> holders = others_locked ? record_locked : std::vector<int>{};
  for (const int holder : holders) {
    struct stat info;
    if (::fstat(holder, &info) == 0 && info.st_dev == closed.st_dev && info.st_ino == closed.st_ino)
      record_lock(holder, F_WRLCK, false);
  }
  return done;
}

}  // namespace corvane::system
