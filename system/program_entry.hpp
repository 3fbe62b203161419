// The process's entry point, which the platform names: wmain on Windows,
// whose command line is UTF-16, and main elsewhere.  Either hands the
// program its arguments without the program's own name, as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/system.hpp"

namespace corvane::system {

using program_body = int (*)(const std::vector<std::string_view>& arguments);

#if defined(_WIN32)
inline int start_program(int argc, wchar_t** argv, program_body body) {
  prepare_process();
  const std::vector<std::string> held = utf8_arguments(argc, argv);
  const std::vector<std::string_view> arguments(held.begin() + (argc > 0 ? 1 : 0), held.end());
  return body(arguments);
}
#define CORVANE_PROGRAM_ENTRY(body) \
  int wmain(int argc, wchar_t** argv) { return corvane::system::start_program(argc, argv, body); }
#else
inline int start_program(int argc, char** argv, program_body body) {
  prepare_process();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return body(arguments);
}
#define CORVANE_PROGRAM_ENTRY(body) \
  int main(int argc, char** argv) { return corvane::system::start_program(argc, argv, body); }
#endif

}  // namespace corvane::system
