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

// The processor architectures the program tells apart.
enum class architecture { x86_64, aarch64, s390x, riscv64, wasm, other };

// The one the program was built for.
architecture build_architecture();

// Whether the build can start threads: a WebAssembly build without them
// cannot, so it runs no copies.
bool threads_built_in();

// Its name, as the target's name and an environment whose processor is not
// told show it: "x86-64", "AArch64", "s390x", "riscv64", "WebAssembly".
std::string architecture_name(architecture family);

}  // namespace corvane::system
