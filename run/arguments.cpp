#include "run/arguments.hpp"

#include "engine/words.hpp"
#include "text/console.hpp"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif
#ifndef CORVANE_BUILD_TYPE
#define CORVANE_BUILD_TYPE "unknown"
#endif

namespace corvane {
namespace {

constexpr int status_usage = 2;

std::string compiler() {
#if defined(__clang__)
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

std::string target() {
#if defined(__x86_64__) || defined(_M_X64)
  std::string machine = "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  std::string machine = "AArch64";
#else
  std::string machine = "other processor";
#endif
#if defined(_WIN32)
  return machine + " Windows";
#elif defined(__linux__)
  return machine + " Linux";
#elif defined(__APPLE__)
  return machine + " macOS";
#else
  return machine + " POSIX";
#endif
}

}  // namespace

std::string usage_text() {
  return "Usage: corvane [--help | --version]\n"
         "\n"
         "Corvane measures a computer's computing power: it computes pi with Machin's\n"
         "formula to 4..256000 digits, in base-10000 words whose carries, quotients and\n"
         "remainders are IEEE binary32, and times the computation.\n"
         "\n"
         "It asks for the number of digits on standard input; in a script, give it there:\n"
         "    echo 16000 | corvane\n"
         "\n"
         "It works in the current directory:\n"
         "  pi.out       the result: arctan(1/5), arctan(1/239) and pi (written)\n"
         "  pi.tst       the timing record (written)\n"
         "  corvane.dat  the benchmark history: its last line names your computing\n"
         "               environment; a run of at least one second appends its\n"
         "               benchmark value under that name (read, then appended to)\n"
         "Every run checks its pi.out against pi's known decimals and, at 1000, 2000,\n"
         "4000, ..., 256000 digits, against the reference digest of the whole file.\n"
         "\n"
         "Exit status (a POSIX shell sees it modulo 256):\n"
         "     0  normal end, with or without the history update\n"
         "     2  an argument that is not understood\n"
         "   901  the digit count cannot be read\n"
         "   903  a write to pi.tst or pi.out failed\n"
         "   912  reading or appending to corvane.dat failed\n"
         "   950  the result failed its verification; the history is left alone\n"
         "  1000  pi.tst cannot be opened\n"
         "  1001  pi.out cannot be opened\n"
         "  1002  corvane.dat cannot be opened for reading\n"
         "  1003  corvane.dat cannot be closed\n"
         "  1004  corvane.dat cannot be opened for appending\n"
         "\n"
         "Options:\n"
         "  --help     show this text and end\n"
         "  --version  show the version and the build, to name the environment, and end\n"
         "\n"
         "The manual: man corvane (corvane.1 in the sources; corvane.txt on Windows).\n";
}

std::string version_text() {
  return "corvane " CORVANE_VERSION "\n"
         "compiler: " + compiler() + "\n" +
         "target: " + target() + "\n" +
         "kernels: " + kernel_name() + "\n" +
         "build type: " CORVANE_BUILD_TYPE "\n"
         "\n"
         "Copyright (C) 2026 The Corvane developers\n"
         "License: MIT\n";
}

std::string refusal_line(std::string_view argument) {
  const bool option = argument.starts_with("-");
  return std::string("corvane: ") + (option ? "unknown option '" : "unexpected argument '") + std::string(argument) +
         "'; see 'corvane --help'";
}

std::optional<int> answer_arguments(const std::vector<std::string_view>& arguments) {
  if (arguments.empty()) return std::nullopt;
  if (arguments.size() == 1 && arguments[0] == "--help") {
    console_text(usage_text());
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    console_text(version_text());
    return 0;
  }
  const bool first_known = arguments[0] == "--help" || arguments[0] == "--version";
  error_line(refusal_line(arguments[first_known ? 1 : 0]));
  return status_usage;
}

}  // namespace corvane
