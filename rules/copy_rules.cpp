/*
 * Compares copies' words, counts the processors they may use and finds the copy that got least of
 * its due, all from plain values.
 */
#include "rules/copy_rules.hpp"

#include <algorithm>
#include <cmath>

#include "rules/timing_records.hpp"

namespace corvane {

// Element 0 is never read, so both arrays need n + 1 elements.
std::int32_t first_difference(const word* a, const word* b, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i)
    if (a[i] != b[i]) return i;
  return 0;
}

processor_limit processor_limit_of(std::int32_t affinity, std::optional<double> quota) {
  processor_limit limit{affinity, affinity, quota};
  if (quota && *quota < affinity)
    limit.processors = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(*quota)));
  return limit;
}

copies_judgement judge_copies(const std::vector<copy_span>& spans, std::int32_t processors) {
  // Four copies on two processors are allowed 0.5 each, so a share of 0.45 counts as 0.9.
  const double allowed = spans.empty() ? 1.0 : std::min(1.0, double(processors) / double(spans.size()));
  copies_judgement judgement;
  std::int32_t held = 0;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const copy_span& span = spans[k];
    if (!span.cpu_seconds || !(span.seconds > 0)) continue;
    const double share = *span.cpu_seconds / span.seconds;
    if (share / allowed >= undisturbed_share) continue;
    ++held;
    // Being strict, this keeps the earlier copy on a tie.
    if (share / allowed < judgement.share) {
      judgement.share = share / allowed;
      judgement.held = held_copy{static_cast<std::int32_t>(k + 1), span.processor, share, span.seconds, 0};
    }
  }
  if (judgement.held) judgement.held->others = held - 1;
  return judgement;
}

}  // namespace corvane
