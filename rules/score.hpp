// The score of a run: the benchmark value and the one-second rule that
// decides whether a run enters the history.
#pragma once

#include <cstdint>

namespace corvane {

// True when a run of this duration updates the history (a NaN does not).
bool history_due(float run_duration);

// The value of `copies` computations in the time one took `run_duration`:
// f(copies) × accepted digits² × 0.0006 / duration, in binary32, in this
// order.  For one computation f(1) = 1 leaves every bit of the plain
// benchmark value; for several it is their rate value.
float benchmark_value(std::int32_t accepted_digits, float run_duration, std::int32_t copies = 1);

}  // namespace corvane
