#include "system/countdown.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvane::system {
namespace {

// The shape of a run of copies, many times over: every thread reports ready,
// waits at a start gate that one thread opens, then waits for a second
// event.  A lost wake-up leaves a thread waiting, and the test hangs into
// its timeout.
TEST(CountdownTest, ManyThreadsOverManyRoundsAllPassBothGates) {
  constexpr int threads = 32, rounds = 300;
  for (int round = 0; round < rounds; ++round) {
    countdown ready(threads), start(1), second(1);
    std::atomic<int> passed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        ready.count_down();
        start.wait();
        second.wait();
        passed.fetch_add(1);
      });
    ready.wait();
    EXPECT_EQ(passed.load(), 0) << "a thread passed the closed gate";
    start.count_down();
    second.count_down();
    for (std::thread& thread : pool) thread.join();
    ASSERT_EQ(passed.load(), threads) << "round " << round;
  }
}

// A count brought down past zero stays at zero, so a wait returns at once
// (below zero, it would hang into the test's timeout).
TEST(CountdownTest, ReachesZeroOnceAndStaysThere) {
  countdown gate(2);
  gate.count_down();
  gate.count_down();
  gate.count_down();  // past zero: no effect
  gate.wait();
  gate.wait();
  countdown none(0);
  none.wait();
}

}  // namespace
}  // namespace corvane::system
