// The command line: `--help` and `--version` answer and end the program;
// without arguments the benchmark runs; anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The usage text of --help, each line ending in a line feed.
std::string usage_text();

// The text of --version: "corvane 1.0", what names the build, and as GNU
// programs end it, the copyright and the licence.
std::string version_text();

// The line for an argument that is not understood.
std::string refusal_line(std::string_view argument);

// The status of a program started with these arguments (the program's name
// left out) when they end it before a run, after writing what they ask
// for; nothing when the benchmark runs.
std::optional<int> answer_arguments(const std::vector<std::string_view>& arguments);

}  // namespace corvane
