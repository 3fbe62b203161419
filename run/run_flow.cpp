#include "run/run_flow.hpp"

#include "engine/machin.hpp"
#include "run/dialogue.hpp"
#include "history/history_file.hpp"
#include "rules/count_reader.hpp"
#include "run/closing_step.hpp"
#include "rules/run_script.hpp"
#include "run/copies.hpp"
#include "run/run_steps.hpp"
#include "run/script_run.hpp"
#include "run/progress.hpp"
#include "run/timing.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

// The numbers of the run, at their full size from the start.
machin_arrays numbers;

void expansion_length_hook(void*, std::int32_t length) { show_expansion_length(length); }

// One computation on this thread, its series with a status line while a
// terminal can show one.
class one_computation final : public timed_computations {
 public:
  one_computation(std::int32_t n, bool show_progress) : n_(n), show_progress_(show_progress) {}

  std::int32_t count() const override { return 1; }
  void start() override { span_ = clock_start(); }

  void series(std::size_t scene) override {
    const machin_arctan& arctan = series_scenes[scene].arctan;
    series_watch watch(arctan.denominator);
    const series_hooks hooks{expansion_length_hook, show_progress_ ? series_watch::report : nullptr, &watch};
    compute_arctan(numbers, arctan, n_, &hooks);
  }

  void series_written(std::size_t) override {}
  void pass(pi_pass pass) override { take_pi_pass(numbers, pass, n_); }
  measured_time stop() override { return clock_stop(span_); }
  void after_trailer() override {}
  std::optional<copy_difference> copies_difference() override { return std::nullopt; }
  const word* first_words(word_array machin_arrays::*value) const override { return (numbers.*value).data(); }

 private:
  std::int32_t n_;
  bool show_progress_;
  clock_span span_{};
};

}  // namespace

expected<void> run_benchmark(const run_request& request) {
  if (auto distinct = check_distinct_files(); !distinct) return distinct;
  input_stream in(system::read_input);
  const auto digit_count = ask_digit_count(in);
  if (!digit_count) return digit_count.error();
  const word_counts counts = derive_counts(*digit_count);
  const bool show_progress = progress_wanted();
  console_line(free_form({counts.accepted_digits, " has been accepted."}));
  // The run still ends with its status after its work, but the user knows
  // now; the closing step opens the history beside pi.tst and pi.out.
  if (const auto warning = unrecorded_value_warning(2)) error_message(*warning);
  if (request.copies != 1) return run_copies(counts, request.copies, show_progress);
  one_computation run(counts.working_words, show_progress);
  return carry_out_run(run, counts);
}

}  // namespace corvane
