// The command line read into what it asks for, before anything is done:
// a run of the benchmark (also without arguments), a report, the
// environment's name, the help or the version.  Reading it prints nothing;
// main carries the command out.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "rules/copy_rules.hpp"  // max_copies
#include "run/report_command.hpp"
#include "status/expected.hpp"

namespace corvane {

// The benchmark, as one computation or as copies.
struct run_request {
  std::int32_t copies = 1;  // 1..max_copies, or 0: one for each processor this process may use
  bool operator==(const run_request&) const = default;
};

// `--environment`: a name for this environment, to start a history.
struct environment_request {
  bool operator==(const environment_request&) const = default;
};

struct help_request {
  bool operator==(const help_request&) const = default;
};

struct version_request {
  bool operator==(const version_request&) const = default;
};

using command = std::variant<run_request, report_request, environment_request, help_request, version_request>;

// What a program started with these arguments (the program's name left
// out) is asked to do, or the refusal of arguments that are not
// understood, with status 2 and the reason for standard error.
expected<command> read_command(const std::vector<std::string_view>& arguments);

}  // namespace corvane
