// A count that threads bring down to zero, and a wait for zero: a start
// gate, or a one-shot event with a count of 1.  Built on std::mutex and
// std::condition_variable because those wake reliably on every target; the
// standard library's own C++20 latches and atomic waits lose wake-ups in
// the Windows toolchain's library.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace corvane::system {

class countdown {
 public:
  explicit countdown(std::int64_t count) : count_(count) {}
  countdown(const countdown&) = delete;
  countdown& operator=(const countdown&) = delete;

  // Brings the count down by one; at zero every waiter wakes.  The count
  // never goes below zero.
  void count_down();

  // Returns once the count is zero.
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable zero_;
  std::int64_t count_;
};

}  // namespace corvane::system
