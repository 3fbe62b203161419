/*
 * Builds the progress line in four forms from fullest to shortest and returns the first that fits
 * the terminal, or the shortest one cut to size.
 */
#include "rules/status_line.hpp"

#include <cstdio>

namespace corvane {

std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed,
                          int columns) {
  // No pairs at all counts as finished, which also avoids a division by zero.
  const double share = pairs ? static_cast<double>(pairs_done) / pairs : 1.0;
  char series[64], of_pairs[64], spent[64], estimate[64] = "";
  std::snprintf(series, sizeof series, "arctg(1/%d): %d%%", denominator, static_cast<int>(share * 100));
  std::snprintf(of_pairs, sizeof of_pairs, " of %u term pairs", pairs);
  std::snprintf(spent, sizeof spent, ", %.1f s elapsed", elapsed);
  // The total is projected from the rate so far: 3 s at 25% means 12 s in all, so 9 s are left.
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

}  // namespace corvane
