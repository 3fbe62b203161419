// The copies' team: each copy's arrays and progress, the threads that
// compute them, and the gates they wait at, from their memory to the end
// of their threads (or of the process, after a failure).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/machin.hpp"
#include "status/expected.hpp"
#include "system/countdown.hpp"

namespace corvane {

using copy_clock = std::chrono::steady_clock;

// A copy's four numbers at their full size, on pages of their own.
struct alignas(4096) copy_arrays : machin_arrays {};

// How far a copy is: the number of arctangents done, then π.
enum copy_stage : int { started, arctan5_done, arctan239_done, pi_done };
static_assert(pi_done == static_cast<int>(std::size(machin_arctans)) + 1);

// One copy, on cache lines of its own: the copy's thread writes it, the
// coordinating thread reads it (its times once the thread has ended).
struct alignas(64) copy_state {
  // Default-initialised, so not zeroed: the run writes every word before it
  // reads it.  Nothing when the memory cannot be had.
  std::unique_ptr<copy_arrays> arrays{new (std::nothrow) copy_arrays};
  std::atomic<int> stage{started};
  std::atomic<std::uint32_t> pairs_done{0}, pairs{0};
  copy_clock::time_point started_at, ended_at;
  copy_clock::duration waited{};      // for arctan(1/5)'s comparison: none of its own computing
  std::optional<double> cpu_seconds;  // its thread's processor time from start to end
  std::optional<int> processor;       // the one it ran on throughout, when the system tells
};

// The copies and what they wait on, which must outlive every copy's thread.
struct copy_team {
  explicit copy_team(std::int32_t copies) : ready(copies) {}

  std::vector<std::unique_ptr<copy_state>> states;
  system::countdown ready, start{1}, arctan5_checked{1};
  std::vector<std::thread> threads;
};

// The run's failure when the copies cannot have what they need.
failure copies_unavailable(std::string reason);

// The memory of every copy, before any thread starts.
expected<std::unique_ptr<copy_team>> copies_memory(std::int32_t copies);

// Starts each copy's thread, which waits at the gate; `processors` names a
// processor for each copy, or is empty when they are to share.
expected<void> start_threads(copy_team& team, std::int32_t n, const std::vector<int>& processors,
                             bool show_progress);

// A failure while the copies compute goes up to main at once: a copy cannot
// be stopped inside a series, and waiting for the copies would hold the
// failure back for the rest of the run.  The copies and all they use are
// left to the end of the process, reachable and never destroyed under the
// running threads.
failure leave_to_process_end(std::unique_ptr<copy_team> team, failure f);

}  // namespace corvane
