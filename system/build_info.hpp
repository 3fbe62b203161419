// What the program was built with and for, as the compiler and the build
// tell it: for --version, and for the environment's name, which names the
// compiler.  The one home of the compiler's and the target's #ifs.
#pragma once

#include <string>

namespace corvane::system {

// The program's version: "1.0".
std::string program_version();

// The build type: "Release", "Debug", or "none".
std::string build_type();

// The compiler and its version: "gcc 12.2.0", "clang 16.0.6".
std::string compiler_name();

// The processor and the system the program was built for: "x86-64 Linux".
std::string target_name();

}  // namespace corvane::system
