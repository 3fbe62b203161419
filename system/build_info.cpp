/*
 * Answers what the program is and what it was built for from macros settled at compile time, so
 * nothing is asked of the running machine. The version and build type come from the build, with
 * "unknown" when it defines neither. The compiler, the architecture and thread support come from
 * macros that the compiler predefines. target_name() joins the architecture's name to a system
 * name chosen by its own chain of tests.
 */
#include "system/build_info.hpp"

#ifndef CORVANE_VERSION
// A definition from the build has to be a quoted string literal too, because program_version()
// returns the macro as a std::string.
#define CORVANE_VERSION "unknown"
#endif
#ifndef CORVANE_BUILD_TYPE
#define CORVANE_BUILD_TYPE "unknown"
#endif

namespace corvane::system {

std::string program_version() { return CORVANE_VERSION; }

std::string build_type() { return CORVANE_BUILD_TYPE; }

// The order of the tests matters: emcc is built on clang and defines __clang__ as well, and clang
// defines __GNUC__, so the more specific compiler is asked for first.
std::string compiler_name() {
#if defined(__EMSCRIPTEN__)
  return "emcc " + std::to_string(__EMSCRIPTEN_major__) + "." + std::to_string(__EMSCRIPTEN_minor__) + "." +
         std::to_string(__EMSCRIPTEN_tiny__);
#elif defined(__clang__)
  return "clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "gcc " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
  return "MSVC " + std::to_string(_MSC_FULL_VER);
#else
  return "unknown";
#endif
}

architecture build_architecture() {
#if defined(__x86_64__) || defined(_M_X64)
  return architecture::x86_64;
#elif defined(__aarch64__) || defined(_M_ARM64)
  return architecture::aarch64;
#elif defined(__s390x__)
  return architecture::s390x;
#elif defined(__riscv) && __riscv_xlen == 64
  // The width is tested because __riscv is defined for 32-bit targets too; those end as other.
  return architecture::riscv64;
#elif defined(__wasm__)
  return architecture::wasm;
#else
  return architecture::other;
#endif
}

std::string architecture_name(architecture family) {
  switch (family) {
    case architecture::x86_64: return "x86-64";
    case architecture::aarch64: return "AArch64";
    case architecture::s390x: return "s390x";
    case architecture::riscv64: return "riscv64";
    case architecture::wasm: return "WebAssembly";
    // The switch has no default, so that a compiler can warn when a new architecture is given no
    // name here.
    case architecture::other: break;
  }
  return "other processor";
}

bool threads_built_in() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

std::string target_name() {
  const std::string machine = architecture_name(build_architecture());
#if defined(_WIN32)
  return machine + " Windows";
#elif defined(__EMSCRIPTEN__)
  return machine + " Node.js";
#elif defined(__linux__)
  return machine + " Linux";
#elif defined(__APPLE__)
  return machine + " macOS";
#else
  return machine + " POSIX";
#endif
}

}  // namespace corvane::system
