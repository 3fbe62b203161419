#include "system/countdown.hpp"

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
  std::unique_lock<std::mutex> hold(mutex_);
  zero_.wait(hold, [this] { return count_ == 0; });
}

bool countdown::reached_zero() {
  const std::lock_guard<std::mutex> hold(mutex_);
  return count_ == 0;
}

}  // namespace corvane::system
