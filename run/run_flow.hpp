// One run from the help text to the closing step.
#pragma once

#include "engine/machin.hpp"
#include "run/arguments.hpp"
#include "status/expected.hpp"

namespace corvane {

// Runs the benchmark on standard input and output, as one computation or as
// the copies the request asks for.
expected<void> run_benchmark(const run_request& request);

}  // namespace corvane
