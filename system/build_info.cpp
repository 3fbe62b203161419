#include "system/build_info.hpp"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif
#ifndef CORVANE_BUILD_TYPE
#define CORVANE_BUILD_TYPE "unknown"
#endif

namespace corvane::system {

std::string program_version() { return CORVANE_VERSION; }

std::string build_type() { return CORVANE_BUILD_TYPE; }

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

std::string target_name() {
#if defined(__x86_64__) || defined(_M_X64)
  std::string machine = "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  std::string machine = "AArch64";
#elif defined(__wasm32__)
  std::string machine = "WebAssembly";
#else
  std::string machine = "other processor";
#endif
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
