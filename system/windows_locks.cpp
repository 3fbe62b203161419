// The locks of the Windows face: LockFileEx on the whole file.

#include "system/system.hpp"
#include "system/windows_files.hpp"

namespace corvane::system {
namespace {

// The failure of the lock call that just failed: held by another, or none
// to be had on this file system (a redirector that gives no locks).
error lock_failure() {
  const DWORD code = ::GetLastError();
  error failure = error_of(code);
  failure.held = code == ERROR_LOCK_VIOLATION;
  failure.no_locks = code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
  return failure;
}

}  // namespace

// The whole file, from byte 0 for 2^64 - 1 bytes: wine and Samba make it a
// POSIX record lock from byte 0 to any end, which the Linux build's record
// lock on the whole file meets.
result<void> lock(const file& f) {
  OVERLAPPED whole{};
  if (!::LockFileEx(handle_of(f), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return lock_failure();
  return {};
}

result<void> try_lock(const file& f) {
  OVERLAPPED whole{};
  if (!::LockFileEx(handle_of(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
    return lock_failure();
  return {};
}

void unlock(const file& f) {
  OVERLAPPED whole{};
  ::UnlockFileEx(handle_of(f), 0, MAXDWORD, MAXDWORD, &whole);
}

}  // namespace corvane::system
