#include "run/progress.hpp"

#include <cstdio>

#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {

std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed,
                          int columns) {
  const double share = pairs ? static_cast<double>(pairs_done) / pairs : 1.0;
  char series[64], of_pairs[64], spent[64], estimate[64] = "";
  std::snprintf(series, sizeof series, "arctg(1/%d): %d%%", denominator, static_cast<int>(share * 100));
  std::snprintf(of_pairs, sizeof of_pairs, " of %u term pairs", pairs);
  std::snprintf(spent, sizeof spent, ", %.1f s elapsed", elapsed);
  if (pairs_done > 0 && elapsed > 0)  // an estimate needs a rate
    std::snprintf(estimate, sizeof estimate, ", about %.1f s left", elapsed / share - elapsed);
  const std::string forms[] = {std::string(series) + of_pairs + spent + estimate, std::string(series) + spent + estimate,
                               std::string(series) + estimate, series};
  if (columns <= 0) return forms[0];
  // The text is ASCII: a byte is a column.
  const std::size_t room = static_cast<std::size_t>(columns - 1);
  for (const std::string& form : forms)
    if (form.size() <= room) return form;
  return forms[3].substr(0, room);
}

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
  if (now < watch.next_update_ || pairs_done == pairs) return;
  watch.next_update_ = now + status_line_interval;
  const double elapsed = std::chrono::duration<double>(now - watch.started_).count();
  show_progress(watch.denominator_, pairs_done, pairs, elapsed);
}

bool progress_wanted() { return error_is_terminal(); }

}  // namespace corvane
