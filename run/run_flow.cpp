#include "run/run_flow.hpp"

#include "engine/series.hpp"
#include "engine/words.hpp"
#include "run/count_reader.hpp"
#include "run/dialogue.hpp"
#include "run/digit_block.hpp"
#include "run/exit_status.hpp"
#include "run/closing_step.hpp"
#include "run/progress.hpp"
#include "run/record_file.hpp"
#include "run/timing.hpp"
#include "verify/verification.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

// The four numbers of the run, at their full size from the start.
word_array r5;    // arctan(1/5), later π
word_array r239;  // arctan(1/239)
word_array power;
word_array term;

void show_expansion_length(void*, std::int32_t length) {
  console_line(free_form({"Expansion length is considered:", length}));
  console_line(free_form({}));
}

// arctg_series, with a status line while a terminal can show one.
void series(word_array& r, std::int32_t n, std::int32_t a, bool show_progress) {
  series_watch watch(a);
  const series_hooks hooks{show_expansion_length, show_progress ? series_watch::report : nullptr, &watch};
  arctg_series(r.data(), term.data(), power.data(), n, a, &hooks);
}

// Opens an output file, or ends the run before any computing, with the
// reason on standard error.
record_file open_or_stop(const char* name, const char* message, int status, const record_file* other = nullptr) {
  auto opened = record_file::open(name, other);
  if (auto* reason = std::get_if<std::string>(&opened)) {
    error_line(*reason);
    stop_run(status, message);
  }
  return std::get<record_file>(std::move(opened));
}

// Writes a digit block, after one empty line when it is not the first.
void write_block(record_file& file, bool first, const char* prefix, const word_array& words,
                 std::int32_t count) {
  if (!first) write_or_stop(file, "\n");
  write_or_stop(file, digit_block(prefix, words.data(), count));
}

// Checks "pi.out" as it stands on the disk.  A wrong result ends the run
// before it can enter the history; a right one is told to a terminal.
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

}  // namespace

word_counts derive_counts(std::int32_t digit_count) {
  const std::int32_t result_words = (digit_count - 1) / 4 + 1;
  return {result_words, 4 * result_words, result_words + 1};
}

int run_benchmark() {
  assign_settings();
  input_stream in;
  const word_counts counts = derive_counts(ask_digit_count(in));
  const std::int32_t n = counts.working_words;
  const bool show_progress = progress_wanted();
  console_line(free_form({counts.accepted_digits, " has been accepted."}));

  record_file timing_file = open_or_stop("pi.tst", "Error opening pi.tst", status_open_timing);
  record_file result_file = open_or_stop("pi.out", "Error opening pi.out", status_open_result, &timing_file);

  timing_header(timing_file, n);
  console_line(free_form({"Calculating arctg(1/5)."}));
  clock_start();
  series(r5, n, 5, show_progress);
  write_block(result_file, true, "ArcTangent(1 / 5)=0.", r5, counts.result_words);

  console_line(free_form({"Calculating arctg(1/239)."}));
  series(r239, n, 239, show_progress);
  write_block(result_file, false, "ArcTangent(1/239)=0.", r239, counts.result_words);

  console_line(free_form({"Computing arctg(1/5)*4."}));
  multiply_small(r5.data(), n, 4);
  console_line(free_form({"Computing arctg(1/5)*4-arctg(1/239)."}));
  subtract_words(r5.data(), r239.data(), n);
  console_line(free_form({"Computing pi=(arctg(1/5)*4-arctg(1/239))*4."}));
  multiply_small(r5.data(), n, 4);
  r5[1] = r5[1] % word_base;
  clock_stop();
  timing_trailer(timing_file);

  write_block(result_file, false, "Pi=3.", r5, counts.result_words);
  verify_or_stop(result_file, counts.accepted_digits);
  update_history(counts.accepted_digits, run_duration());
  return 0;
}

}  // namespace corvane
