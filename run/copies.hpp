// A run of copies: the whole computation N times at once, one thread a copy
// and, where there are processors enough, one processor a thread, for the
// throughput of the whole machine.  The copies share nothing but their
// start; at the end every copy's words must equal copy 1's, so a run of
// copies is also a test of every processor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/machin.hpp"
#include "status/expected.hpp"

namespace corvane {

// The console line after the count is accepted.
std::string copies_line(std::int32_t copies, std::int32_t processors);

// The lines for standard error when copy `copy` of `copies` cannot have its
// memory, or its thread cannot be started for the reason `why`.
std::string copies_memory_reason(std::int32_t copy, std::int32_t copies);
std::string copies_thread_reason(std::int32_t copy, std::int32_t copies, std::string_view why);

// The run's failure when the copies cannot have what they need.
failure copies_unavailable(std::string reason);

// Runs `copies` copies (0: one for each processor this process may use)
// from the opening of the files to the closing step.
expected<void> run_copies(const word_counts& counts, std::int32_t copies, bool show_progress);

}  // namespace corvane
