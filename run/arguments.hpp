// The command line: `--help` and `--version` answer and end the program;
// without arguments, or with `--copies`, the benchmark runs; anything else
// is refused with status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "status/expected.hpp"

namespace corvane {

// The usage text of --help, each line ending in a line feed.
std::string usage_text();

// The text of --version: "corvane 1.0", what names the build, and as GNU
// programs end it, the copyright and the licence.
std::string version_text();

// The line for an argument that is not understood.
std::string refusal_line(std::string_view argument);

inline constexpr std::int32_t max_copies = 1024;

// What the command line asks of a run.
struct run_request {
  std::int32_t copies = 1;  // 0: one for each processor this process may use
};

// The copies of `--copies TEXT`: 1..1024, or 0 for "all"; nothing for any
// other text.
std::optional<std::int32_t> copies_value(std::string_view text);

// What a program started with these arguments (the program's name left
// out) came to when they end it before a run, after writing what they ask
// for; nothing when the benchmark runs as `request` says.
std::optional<expected<void>> answer_arguments(const std::vector<std::string_view>& arguments, run_request& request);

}  // namespace corvane
