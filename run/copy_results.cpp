/*
 * Judges the finished copies, their values against copy 1's and their times against each other.
 */
#include "run/copy_results.hpp"

#include <algorithm>

namespace corvane {

void copy_comparison::compare(word_array machin_arrays::*value, const char* name) {
  const word* first = (copies_[0]->arrays.get()->*value).data();
  // Index k is copy k + 1: if the third copy first differs at word 7, k is 2 and copy 3 is kept.
  // Copy 0 means no difference yet, so once one is found this search and every later call stop.
  for (std::size_t k = 1; k < copies_.size() && found_.copy == 0; ++k)
    if (const std::int32_t at = first_difference(first, (copies_[k]->arrays.get()->*value).data(), n_))
      found_ = {static_cast<std::int32_t>(k + 1), name, at};
}

copy_times times_of(const std::vector<std::unique_ptr<copy_state>>& states) {
  copy_times times;
  times.last_end = states[0]->ended_at;
  for (const auto& state : states) {
    times.last_end = std::max(times.last_end, state->ended_at);
    // The wait for arctan(1/5)'s comparison is taken out: 10 s from start to end with 2 s waited
    // count as 8 s.
    const std::chrono::duration<double> own = state->ended_at - state->started_at - state->waited;
    const auto seconds = static_cast<float>(own.count());
    // 0 stands for no copy yet; without this case it would win every minimum.
    times.fastest = times.fastest == 0 ? seconds : std::min(times.fastest, seconds);
    times.slowest = std::max(times.slowest, seconds);
    times.spans.push_back({own.count(), state->cpu_seconds, state->processor});
  }
  return times;
}

}  // namespace corvane
