// The texts that answer `--help` and `--version`.
#pragma once

#include <string>

namespace corvane {

// The usage text of --help, each line ending in a line feed.
std::string usage_text();

// The text of --version: "corvane 1.0", what names the build, and as GNU
// programs end it, the copyright and the licence.
std::string version_text();

}  // namespace corvane
