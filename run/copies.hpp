// A run of copies: the whole computation N times at once, one thread a copy
// and, where there are processors enough, one processor a thread, for the
// throughput of the whole machine.  The copies share nothing but their
// start; at the end every copy's words must equal copy 1's, so a run of
// copies is also a test of every processor.  Its texts are in
// rules/copy_texts.hpp.
#pragma once

#include <cstdint>

#include "engine/machin.hpp"
#include "status/expected.hpp"

namespace corvane {

// Runs `copies` copies (0: one for each processor this process may use,
// within its processor quota) from the opening of the files to the
// closing step.
expected<void> run_copies(const word_counts& counts, std::int32_t copies, bool show_progress);

}  // namespace corvane
