/*
 * Polls the copies' atomic progress from the coordinating thread until none is behind the wanted
 * stage, showing the slowest one meanwhile.
 */
#include "run/copy_watch.hpp"

#include "rules/run_script.hpp"
#include "rules/status_line.hpp"
#include "run/progress.hpp"

namespace corvane {

void copy_watch::wait_for(int reached) {
  const auto since = copy_clock::now();
  for (;;) {
    const copy_state* slowest = nullptr;
    double slowest_share = 0;
    for (const auto& state : copies_) {
      // Acquire pairs with the release store in the copy's thread, so once the stage is seen here
      // the words computed before it can be compared.
      const int stage = state->stage.load(std::memory_order_acquire);
      if (stage >= reached) continue;
      const std::uint32_t pairs = state->pairs.load(std::memory_order_relaxed);
      // Stages done plus the part of the current series: stage 1 with 30 of 120 pairs gives 1.25.
      // Before the first report pairs is 0, and the test avoids dividing by it.
      const double share = stage + (pairs ? double(state->pairs_done.load(std::memory_order_relaxed)) / pairs : 0);
      if (!slowest || share < slowest_share) slowest = state.get(), slowest_share = share;
    }
    if (!slowest) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Below arctan239_done the share cut to a whole number is a valid scene: 1.25 picks scene 1.
    // From 2 on there is no series left to show.
    if (show_progress_ && copy_clock::now() >= next_update_ && slowest_share < double(arctan239_done)) {
      next_update_ = copy_clock::now() + status_line_interval;
      const std::uint32_t pairs = slowest->pairs.load(std::memory_order_relaxed);
      const std::uint32_t done = slowest->pairs_done.load(std::memory_order_relaxed);
      // The counters are read again without ordering and may have moved on since the share was
      // taken, so only an unfinished pair count is shown.
      if (pairs > 0 && done < pairs)
        show_progress(series_scenes[static_cast<int>(slowest_share)].arctan.denominator, done, pairs,
                      std::chrono::duration<double>(copy_clock::now() - since).count());
    }
  }
}

}  // namespace corvane
