// The benchmark history "corvane.dat": a run of at least one second appends
// its benchmark value under the environment name copied from the last line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/history_text.hpp"

namespace corvane {

// True when a run of this duration updates the history (a NaN does not).
bool history_due(float run_duration);

// accepted digits² × 0.0006 / duration, in binary32, in this order.
float benchmark_value(std::int32_t accepted_digits, float run_duration);

// The console line, for the name as display_name gives it.
std::string benchmark_line(std::string_view name, float value);

// What follows the 50-unit name in a history line: one blank and the value.
std::string history_entry(float value);

// The closing step: the short-run notice, or the history update.  Returns
// only when the run ends with status 0.
void update_history(std::int32_t accepted_digits, float run_duration);

}  // namespace corvane
