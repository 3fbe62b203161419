/*
 * Draws the status line of a running series on standard error. The series calls the static hook,
 * which finds its watch through the context pointer and redraws only when the next update is due.
 */
#include "run/progress.hpp"

#include "rules/status_line.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {

void show_progress(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed) {
  console_status(progress_text(denominator, pairs_done, pairs, elapsed, system::terminal_columns(system::stream::error)));
}

series_watch::series_watch(std::int32_t denominator)
    : denominator_(denominator),
      started_(std::chrono::steady_clock::now()),
      next_update_(started_ + status_line_interval) {}

void series_watch::report(void* context, std::uint32_t pairs_done, std::uint32_t pairs) {
  auto& watch = *static_cast<series_watch*>(context);
  const auto now = std::chrono::steady_clock::now();
  // The first line appears one interval after construction, so a shorter series shows none, and
  // the last pair draws nothing.
  if (now < watch.next_update_ || pairs_done == pairs) return;
  watch.next_update_ = now + status_line_interval;
  const double elapsed = std::chrono::duration<double>(now - watch.started_).count();
  show_progress(watch.denominator_, pairs_done, pairs, elapsed);
}

bool progress_wanted() { return error_is_terminal(); }

}  // namespace corvane
