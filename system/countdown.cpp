#include "system/countdown.hpp"

#include <chrono>

namespace corvane::system {

void countdown::count_down() {
  bool woke = false;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (count_ > 0 && --count_ == 0) woke = true;
  }
  if (woke) zero_.notify_all();
}

void countdown::wait() {
  // The count is looked at again now and then even without a wake-up: a
  // notification that a thread library loses (as some lose them under
  // emulation and heavy load) then costs a moment, never the run.
  std::unique_lock<std::mutex> hold(mutex_);
  while (!zero_.wait_for(hold, std::chrono::milliseconds(50), [this] { return count_ == 0; })) {
  }
}

}  // namespace corvane::system
