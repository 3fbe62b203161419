#include "run/run_flow.hpp"

#include "engine/machin.hpp"
#include "run/count_reader.hpp"
#include "run/dialogue.hpp"
#include "run/digit_block.hpp"
#include "history/history_file.hpp"
#include "run/closing_step.hpp"
#include "run/copies.hpp"
#include "run/run_script.hpp"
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

// The numbers of the run, at their full size from the start.
machin_arrays numbers;

void expansion_length_hook(void*, std::int32_t length) { show_expansion_length(length); }

// A series with a status line while a terminal can show one.
void compute_series(const machin_arctan& arctan, std::int32_t n, bool show_progress) {
  series_watch watch(arctan.denominator);
  const series_hooks hooks{expansion_length_hook, show_progress ? series_watch::report : nullptr, &watch};
  compute_arctan(numbers, arctan, n, &hooks);
}

// One computation, from the opening of the files to the closing step.
expected<void> run_one(const word_counts& counts, bool show_progress) {
  const std::int32_t n = counts.working_words;
  auto files = open_output_files();
  if (!files) return std::move(files).error();
  auto& [timing_file, result_file] = *files;

  if (auto written = timing_header(timing_file, n); !written) return written;
  bool first = true;
  clock_span span;
  for (const series_scene& scene : series_scenes) {
    console_line(free_form({scene.console_line}));
    if (first) span = clock_start();
    compute_series(scene.arctan, n, show_progress);
    const word* result = (numbers.*scene.arctan.result).data();
    if (auto written = write_block(result_file, first, scene.block_prefix, result, counts.result_words); !written)
      return written;
    first = false;
  }
  for (const pass_scene& scene : pass_scenes) {
    console_line(free_form({scene.console_line}));
    take_pi_pass(numbers, scene.pass, n);
  }
  const measured_time time = clock_stop(span);
  if (auto written = timing_trailer(timing_file, time); !written) return written;

  if (auto written = write_block(result_file, false, pi_block_prefix, numbers.r5.data(), counts.result_words);
      !written)
    return written;
  if (auto verified = verify_result(result_file, counts.accepted_digits); !verified) return verified;
  return update_history({timing_file.named(), result_file.named()}, counts.accepted_digits, time);
}

}  // namespace

expected<void> run_benchmark(const run_request& request) {
  if (auto distinct = check_distinct_files(); !distinct) return distinct;
  input_stream in;
  const auto digit_count = ask_digit_count(in);
  if (!digit_count) return digit_count.error();
  const word_counts counts = derive_counts(*digit_count);
  const bool show_progress = progress_wanted();
  console_line(free_form({counts.accepted_digits, " has been accepted."}));
  // The run still ends with its status after its work, but the user knows
  // now; the closing step opens the history beside pi.tst and pi.out.
  if (const auto warning = unrecorded_value_warning(2)) error_line(*warning);
  if (request.copies != 1) return run_copies(counts, request.copies, show_progress);
  return run_one(counts, show_progress);
}

}  // namespace corvane
