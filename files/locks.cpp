/*
 * Sorts a refused lock by what the run can do about it, and waits only where another run holds the
 * file.
 */
#include "files/locks.hpp"

#include <chrono>
#include <thread>

namespace corvane::files {

lock_outcome try_to_lock(const system::file& f) {
  const auto locked = system::try_lock(f);
  if (locked) return {lock_outcome::kind::locked};
  const system::error& failure = locked.error();
  if (failure.held) return {lock_outcome::kind::held_by_another_run, failure.reason};
  if (failure.no_locks) return {lock_outcome::kind::no_locks_here, failure.reason};
  return {lock_outcome::kind::failed, failure.reason};
}

// Returns nothing, so the caller cannot tell a locked file from one used unlocked.
void lock_waiting(const system::file& f, const std::function<void()>& waiting) {
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < patience) {
    if (try_to_lock(f).what != lock_outcome::kind::held_by_another_run) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Runs at most once, after a second of tries 20 ms apart, before the lock call that may block.
  if (waiting) waiting();
  // A lock the system refuses leaves the file as a system without locks would.
  static_cast<void>(system::lock(f));
}

}  // namespace corvane::files
