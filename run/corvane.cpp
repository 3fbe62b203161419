#include <string_view>
#include <vector>

#include "run/arguments.hpp"
#include "run/exit_status.hpp"
#include "run/run_flow.hpp"
#include "system/system.hpp"

// The one place the process ends: every failure comes back here as a value.
int main(int argc, char** argv) {
  corvane::system::prepare_process();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  corvane::run_request request;
  if (const auto answered = corvane::answer_arguments(arguments, request)) return corvane::final_status(*answered);
  return corvane::final_status(corvane::run_benchmark(request));
}
