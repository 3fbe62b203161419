#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/environment_name.hpp"
#include "run/arguments.hpp"
#include "run/exit_status.hpp"
#include "run/help_text.hpp"
#include "run/run_flow.hpp"
#include "system/build_info.hpp"
#include "system/program_entry.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

// What each command does; only the run reads standard input.
expected<void> carry_out(const run_request& request) {
  // Refused before the dialogue, as an argument is: there is nothing to run copies on.
  if (!system::threads_built_in() && request.copies != 1)
    return refusal(status_usage, "this WebAssembly build has no threads, so it runs no copies");
  return run_benchmark(request);
}
expected<void> carry_out(const report_request& request) { return run_report(request); }
expected<void> carry_out(environment_request) {
  console_line(this_environment_name());
  return {};
}
expected<void> carry_out(help_request) {
  console_text(usage_text());
  return {};
}
expected<void> carry_out(version_request) {
  console_text(version_text());
  return {};
}

// The one place the process ends: every failure comes back here as a value.
int run_program(const std::vector<std::string_view>& arguments) {
  const auto command = read_command(arguments);
  if (!command) return end_with(command.error());
  return final_status(std::visit([](const auto& asked) { return carry_out(asked); }, *command));
}

}  // namespace
}  // namespace corvane

CORVANE_PROGRAM_ENTRY(corvane::run_program)
