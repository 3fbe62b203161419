#include <string_view>
#include <vector>

#include "run/arguments.hpp"
#include "run/run_flow.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto status = corvane::answer_arguments(arguments)) return *status;
  return corvane::run_benchmark();
}
