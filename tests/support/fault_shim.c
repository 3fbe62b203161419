/* Preloaded into the program under test, this makes chosen calls fail on
 * the file named in an environment variable:
 *   FAULT_CLOSE=NAME   close() of NAME fails with EIO (the file is closed)
 *   FAULT_APPEND=NAME  open() of NAME with O_APPEND fails with EIO
 *   FAULT_WRITE=NAME   write() to NAME fails with ENOSPC
 *   FAULT_SHORT_WRITE=NAME  the first write() to NAME writes only the first
 *                      half of its bytes, the second fails with ENOSPC, and
 *                      later ones work: a disk that fills and frees again
 *   FAULT_FSYNC=NAME   fsync() of NAME fails with EIO, as a disk that cannot
 *                      write the data through does
 *   FAULT_KILL=NAME    write() to NAME kills the process, before it when the
 *                      variable FAULT_KILL_AFTER is unset, else right after it
 *   FAULT_CORRUPT=NAME the byte that write() puts at offset FAULT_CORRUPT_AT
 *                      of NAME, a digit, becomes the next digit (9 becomes 0),
 *                      as failing memory or a bad disk would change it
 *   FAULT_PAUSE_WRITE=NAME, FAULT_PAUSE_FSYNC=NAME
 *                      the first write() to NAME, or fsync() of it, first
 *                      creates the file FAULT_PAUSED and then waits until
 *                      the file FAULT_RESUME exists (ten minutes at most):
 *                      a moment of the run that a test can look at; with
 *                      FAULT_PAUSE_AFTER=N the pause comes right after the
 *                      Nth write() to NAME instead
 *   FAULT_NO_LOCKS=ERRNO  every flock() and every fcntl() record lock fails
 *                      with ERRNO (ENOLCK, EOPNOTSUPP or ENOSYS), as on a
 *                      file system without locks: any file, not one name
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/file.h>
#include <unistd.h>

/* Whether the last component of path is the file named in variable. */
static int path_named(const char* path, const char* variable) {
  const char* name = getenv(variable);
  if (!name) return 0;
  const char* base = strrchr(path, '/');
  return strcmp(base ? base + 1 : path, name) == 0;
}

/* The same for the file that fd is open on. */
static int names_file(int fd, const char* variable) {
  if (!getenv(variable) || fd < 0) return 0;
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return 0;
  target[length] = '\0';
  return path_named(target, variable);
}

int close(int fd) {
  static int (*real_close)(int);
  if (!real_close) real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
  const int failing = names_file(fd, "FAULT_CLOSE");
  const int result = real_close(fd);
  if (failing) {
    errno = EIO;
    return -1;
  }
  return result;
}

static int open_with(const char* symbol, const char* path, int flags, mode_t mode) {
  if ((flags & O_APPEND) && path_named(path, "FAULT_APPEND")) {
    errno = EIO;
    return -1;
  }
  int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
  return real_open(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open_with("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open_with("open64", path, flags, mode);
}

/* The pause of FAULT_PAUSE_WRITE and FAULT_PAUSE_FSYNC, once a process. */
static void pause_once(void) {
  static int paused = 0;
  if (paused++) return;
  const char* mark = getenv("FAULT_PAUSED");
  const char* resume = getenv("FAULT_RESUME");
  if (!mark || !resume) return;
  int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  int (*real_close)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
  const int made = real_open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (made >= 0) real_close(made);
  const struct timespec tick = {0, 10 * 1000 * 1000};
  for (int ticks = 0; ticks < 60000 && access(resume, F_OK) != 0; ++ticks) nanosleep(&tick, NULL);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (names_file(fd, "FAULT_PAUSE_WRITE")) {
    static long writes = 0;
    const char* after = getenv("FAULT_PAUSE_AFTER");
    if (!after) pause_once();
    else if (++writes == atol(after)) {
      const ssize_t written = real_write(fd, buffer, size);
      pause_once();
      return written;
    }
  }
  if (names_file(fd, "FAULT_WRITE")) {
    errno = ENOSPC;
    return -1;
  }
  if (names_file(fd, "FAULT_SHORT_WRITE")) {
    static int writes = 0;
    ++writes;
    if (writes == 1 && size > 1) return real_write(fd, buffer, size / 2);
    if (writes == 2) {
      errno = ENOSPC;
      return -1;
    }
  }
  if (names_file(fd, "FAULT_CORRUPT") && getenv("FAULT_CORRUPT_AT")) {
    const off_t at = (off_t)atoll(getenv("FAULT_CORRUPT_AT"));
    const off_t from = lseek(fd, 0, SEEK_CUR);
    if (from >= 0 && at >= from && at < from + (off_t)size) {
      char* copy = malloc(size);
      memcpy(copy, buffer, size);
      char* byte = copy + (at - from);
      if (*byte >= '0' && *byte <= '9') *byte = *byte == '9' ? '0' : *byte + 1;
      const ssize_t written = real_write(fd, copy, size);
      free(copy);
      return written;
    }
  }
  if (names_file(fd, "FAULT_KILL")) {
    if (!getenv("FAULT_KILL_AFTER")) raise(SIGKILL);
    const ssize_t written = real_write(fd, buffer, size);
    raise(SIGKILL);
    return written;
  }
  return real_write(fd, buffer, size);
}

int fsync(int fd) {
  static int (*real_fsync)(int);
  if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  if (names_file(fd, "FAULT_PAUSE_FSYNC")) pause_once();
  if (names_file(fd, "FAULT_FSYNC")) {
    errno = EIO;
    return -1;
  }
  return real_fsync(fd);
}

/* The errno of FAULT_NO_LOCKS, or 0 when locks work. */
static int no_locks(void) {
  const char* name = getenv("FAULT_NO_LOCKS");
  if (!name) return 0;
  if (strcmp(name, "EOPNOTSUPP") == 0) return EOPNOTSUPP;
  if (strcmp(name, "ENOSYS") == 0) return ENOSYS;
  return ENOLCK;
}

int flock(int fd, int operation) {
  static int (*real_flock)(int, int);
  if (!real_flock) real_flock = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
  const int refused = no_locks();
  if (refused && !(operation & LOCK_UN)) {
    errno = refused;
    return -1;
  }
  return real_flock(fd, operation);
}

static int fcntl_with(const char* symbol, int fd, int command, void* argument) {
  int (*real_fcntl)(int, int, ...) = (int (*)(int, int, ...))dlsym(RTLD_NEXT, symbol);
  const int locking = command == F_SETLK || command == F_SETLKW || command == F_GETLK
#if defined(F_OFD_SETLK)
                      || command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK
#endif
      ;
  const int refused = no_locks();
  if (locking && refused) {
    errno = refused;
    return -1;
  }
  return real_fcntl(fd, command, argument);
}

int fcntl(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  void* argument = va_arg(args, void*);
  va_end(args);
  return fcntl_with("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  void* argument = va_arg(args, void*);
  va_end(args);
  return fcntl_with("fcntl64", fd, command, argument);
}
