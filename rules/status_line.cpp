#include "rules/status_line.hpp"

#include <cstdio>

namespace corvane {

std::string progress_text(std::int32_t denominator, std::uint32_t pairs_done, std::uint32_t pairs, double elapsed) {
  const double share = pairs ? static_cast<double>(pairs_done) / pairs : 1.0;
  char head[128], estimate[64] = "";
  std::snprintf(head, sizeof head, "arctg(1/%d): %d%% of %u term pairs, %.1f s elapsed", denominator,
                static_cast<int>(share * 100), pairs, elapsed);
  if (pairs_done > 0 && elapsed > 0)  // an estimate needs a rate
    std::snprintf(estimate, sizeof estimate, ", about %.1f s left", elapsed / share - elapsed);
  return std::string(head) + estimate;
}

}  // namespace corvane
