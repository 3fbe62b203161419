#include "rules/score.hpp"

#include "engine/binary32.hpp"

namespace corvane {
namespace {

// The scale of the benchmark value, the same in every history so that all
// values compare: 1000 digits in one second score 600.
constexpr float value_per_digit_squared = 0.0006f;

}  // namespace

bool history_due(float run_duration) { return run_duration >= 1.0f; }

float benchmark_value(std::int32_t accepted_digits, float run_duration, std::int32_t copies) {
  const float digits = to_binary32(accepted_digits);
  return to_binary32(copies) * (digits * (digits * value_per_digit_squared) / run_duration);
}

}  // namespace corvane
