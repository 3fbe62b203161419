#include "run/run_steps.hpp"

#include "run/digit_block.hpp"
#include "run/exit_status.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"
#include "verify/verification.hpp"

namespace corvane {

void show_expansion_length(std::int32_t length) {
  console_line(free_form({"Expansion length is considered:", length}));
  console_line(free_form({}));
}

namespace {

record_file open_or_stop(const char* name, const char* message, int status, const record_file* other = nullptr) {
  auto opened = record_file::open(name, other);
  if (auto* reason = std::get_if<std::string>(&opened)) {
    error_line(*reason);
    stop_run(status, message);
  }
  return std::get<record_file>(std::move(opened));
}

}  // namespace

output_files open_output_files() {
  record_file timing = open_or_stop("pi.tst", "Error opening pi.tst", status_open_timing);
  record_file result = open_or_stop("pi.out", "Error opening pi.out", status_open_result, &timing);
  return {timing, result};
}

void write_block(record_file& file, bool first, const char* prefix, const word* words, std::int32_t count) {
  if (!first) write_or_stop(file, "\n");
  write_or_stop(file, digit_block(prefix, words, count));
}

void verify_or_stop(const record_file& result_file, std::int32_t accepted_digits) {
  const auto content = result_file.read_back();
  if (!content) {
    error_line("corvane: pi.out cannot be read back for its verification: " + system::last_error());
    stop_run(status_write_error, "Write error.");
  }
  const verdict v = verify_result_file(*content, accepted_digits);
  if (v.outcome != verdict::right) stop_run(status_verification_failed, failure_text(v, accepted_digits));
  if (error_is_terminal()) error_line(verified_text(accepted_digits));
}

}  // namespace corvane
