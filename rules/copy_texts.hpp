// The texts of a run of copies, value in and text out: the console's lines,
// the reasons for standard error, and the warnings and the failure that
// name a copy (with its processor, where the system tells it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/copy_rules.hpp"

namespace corvane {

// The console line after the count is accepted.
std::string copies_line(std::int32_t copies, std::int32_t processors);

// The console line after it for `--copies all` where a quota holds: which
// of the two limits gave the count.
std::optional<std::string> processor_limit_line(const processor_limit& limit);

// The reasons for standard error when copy `copy` of `copies` cannot have
// its memory, or its thread cannot be started for the reason `why`.
std::string copies_memory_reason(std::int32_t copy, std::int32_t copies);
std::string copies_thread_reason(std::int32_t copy, std::int32_t copies, std::string_view why);

// The console line of the fastest and the slowest copy's own duration.
std::string copy_durations_line(float fastest, float slowest);

// The warning of a copy that had less of a processor than it should.
std::string held_copy_text(const held_copy& held);

// "Verification failed: copy K on processor P differs from copy 1 in VALUE
// at word W.", without " on processor P" where the processor is not known.
std::string copy_difference_text(const copy_difference& d);

}  // namespace corvane
