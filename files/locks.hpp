// What a failed lock means for a file of the run, over the lock primitives
// of system/: another run holds it, the file system gives no locks (the
// file then serves unlocked, as it would there), or another failure.
#pragma once

#include <functional>
#include <string>

#include "system/system.hpp"

namespace corvane::files {

struct lock_outcome {
  enum class kind { locked, held_by_another_run, no_locks_here, failed };
  kind what;
  std::string reason = {};  // the system's words, where it is not locked
  bool locked() const { return what == kind::locked; }
};

// Takes the file's exclusive lock where no other holds it, without waiting.
lock_outcome try_to_lock(const system::file& f);

// Takes the lock, polling for a second before `waiting` is called and the
// lock waited for in silence.  Only a lock that another holds is waited
// for: where the file system gives none, or refuses it, the file is used
// unlocked at once.
void lock_waiting(const system::file& f, const std::function<void()>& waiting);

}  // namespace corvane::files
