#include "run/script_run.hpp"

#include "run/closing_step.hpp"
#include "run/run_steps.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// The span the benchmark measures: the series with their blocks, then the
// passes to π.
expected<measured_time> computed(computations& run, const word_counts& counts, record_file& result_file) {
  clock_span span;
  for (std::size_t i = 0; i < std::size(series_scenes); ++i) {
    const series_scene& scene = series_scenes[i];
    console_line(free_form({scene.console_line}));
    if (i == 0) span = run.start();
    run.series(i);
    if (auto written = write_block(result_file, i == 0, scene.block_prefix, run.first(scene.arctan.result),
                                   counts.result_words);
        !written)
      return std::move(written).error();
    run.series_written(i);
  }
  for (const pass_scene& scene : pass_scenes) {
    console_line(free_form({scene.console_line}));
    run.pass(scene.pass);
  }
  return run.stop(span);
}

}  // namespace

expected<void> carry_out_run(computations& run, const word_counts& counts) {
  auto files = open_output_files();
  if (!files) return std::move(files).error();
  auto& [timing_file, result_file] = *files;

  if (auto written = timing_header(timing_file, counts.working_words); !written) return written;
  const auto time = computed(run, counts, result_file);
  if (!time) return time.error();
  if (auto written = timing_trailer(timing_file, *time); !written) return written;
  run.after_trailer();

  if (auto written = write_block(result_file, false, pi_block_prefix, run.first(&machin_arrays::r5), counts.result_words);
      !written)
    return written;
  if (auto differs = run.pi_written()) return std::move(*differs);
  if (auto verified = verify_result(result_file, counts.accepted_digits); !verified) return verified;
  return update_history({timing_file.named(), result_file.named()}, counts.accepted_digits, *time, run.count());
}

}  // namespace corvane
