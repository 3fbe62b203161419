#include "run/run_steps.hpp"

#include "run/digit_block.hpp"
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

expected<record_file> open_record(const char* name, const char* message, status code,
                                  const record_file* other = nullptr) {
  auto opened = record_file::open(name, other);
  if (!opened) return run_failure(code, message, std::move(opened).error());
  return std::move(*opened);
}

}  // namespace

expected<output_files> open_output_files() {
  auto timing = open_record("pi.tst", "Error opening pi.tst", status_open_timing);
  if (!timing) return std::move(timing).error();
  auto result = open_record("pi.out", "Error opening pi.out", status_open_result, &*timing);
  if (!result) return std::move(result).error();
  return output_files{std::move(*timing), std::move(*result)};
}

expected<void> write_block(record_file& file, bool first, const char* prefix, const word* words, std::int32_t count) {
  if (!first)
    if (auto written = write_record_text(file, "\n"); !written) return written;
  return write_record_text(file, digit_block(prefix, words, count));
}

expected<void> verify_result(const record_file& result_file, std::int32_t accepted_digits) {
  const auto content = result_file.read_back();
  if (!content)
    return run_failure(status_write_error, "Write error.",
                       "corvane: pi.out cannot be read back for its verification: " + system::last_error());
  const verdict v = verify_result_file(*content, accepted_digits);
  if (v.outcome != verdict::right) return run_failure(status_verification_failed, failure_text(v, accepted_digits));
  if (error_is_terminal()) error_line(verified_text(accepted_digits));
  return {};
}

}  // namespace corvane
