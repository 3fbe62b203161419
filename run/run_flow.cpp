#include "run/run_flow.hpp"

#include "engine/series.hpp"
#include "engine/words.hpp"
#include "run/count_reader.hpp"
#include "run/dialogue.hpp"
#include "run/digit_block.hpp"
#include "history/history_file.hpp"
#include "run/closing_step.hpp"
#include "run/copies.hpp"
#include "run/run_steps.hpp"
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

void expansion_length_hook(void*, std::int32_t length) { show_expansion_length(length); }

// arctg_series, with a status line while a terminal can show one.
void series(word_array& r, std::int32_t n, std::int32_t a, bool show_progress) {
  series_watch watch(a);
  const series_hooks hooks{expansion_length_hook, show_progress ? series_watch::report : nullptr, &watch};
  arctg_series(r.data(), term.data(), power.data(), n, a, &hooks);
}

}  // namespace

word_counts derive_counts(std::int32_t digit_count) {
  const std::int32_t result_words = (digit_count - 1) / 4 + 1;
  return {result_words, 4 * result_words, result_words + 1};
}

expected<void> run_benchmark(const run_request& request) {
  input_stream in;
  const auto digit_count = ask_digit_count(in);
  if (!digit_count) return digit_count.error();
  const word_counts counts = derive_counts(*digit_count);
  const std::int32_t n = counts.working_words;
  const bool show_progress = progress_wanted();
  console_line(free_form({counts.accepted_digits, " has been accepted."}));
  // The run still ends with 1002 after its work, but the user knows now.
  if (!system::file_exists(history_file_name))
    error_line("corvane: " + std::string(history_file_name) +
               " is missing, so this run's benchmark value will not be recorded; start it with: "
               "corvane --environment > " + history_file_name);
  if (request.copies != 1) return run_copies(counts, request.copies, show_progress);

  auto files = open_output_files();
  if (!files) return std::move(files).error();
  auto& [timing_file, result_file] = *files;

  if (auto written = timing_header(timing_file, n); !written) return written;
  console_line(free_form({"Calculating arctg(1/5)."}));
  clock_start();
  series(r5, n, 5, show_progress);
  if (auto written = write_block(result_file, true, "ArcTangent(1 / 5)=0.", r5.data(), counts.result_words); !written)
    return written;

  console_line(free_form({"Calculating arctg(1/239)."}));
  series(r239, n, 239, show_progress);
  if (auto written = write_block(result_file, false, "ArcTangent(1/239)=0.", r239.data(), counts.result_words);
      !written)
    return written;

  console_line(free_form({"Computing arctg(1/5)*4."}));
  multiply_small(r5.data(), n, 4);
  console_line(free_form({"Computing arctg(1/5)*4-arctg(1/239)."}));
  subtract_words(r5.data(), r239.data(), n);
  console_line(free_form({"Computing pi=(arctg(1/5)*4-arctg(1/239))*4."}));
  multiply_small(r5.data(), n, 4);
  r5[1] = r5[1] % word_base;
  clock_stop();
  if (auto written = timing_trailer(timing_file); !written) return written;

  if (auto written = write_block(result_file, false, "Pi=3.", r5.data(), counts.result_words); !written)
    return written;
  if (auto verified = verify_result(result_file, counts.accepted_digits); !verified) return verified;
  return update_history(counts.accepted_digits, run_duration());
}

}  // namespace corvane
