#include "run/script_run.hpp"

#include "rules/script_steps.hpp"
#include "run/closing_step.hpp"
#include "run/run_steps.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// The script's steps over the computations and the run's two files.
class file_steps final : public measured_steps, public closing_steps {
 public:
  file_steps(computations& run, output_files& files, std::int32_t accepted_digits)
      : run_(run), files_(files), accepted_digits_(accepted_digits) {}

  void announce(const char* console_line) override { corvane::console_line(free_form({console_line})); }
  void start() override { span_ = run_.start(); }
  void series(std::size_t scene) override { run_.series(scene); }
  expected<void> write(std::string_view text) override { return write_record_text(files_.result, text); }
  void series_written(std::size_t scene) override { run_.series_written(scene); }
  void pass(pi_pass pass) override { run_.pass(pass); }
  const word* first(word_array machin_arrays::*value) const override { return run_.first(value); }

  // Stops the clock once π is computed in every computation.
  void stop() { time_ = run_.stop(span_); }

  expected<void> trailer() override { return timing_trailer(files_.timing, time_); }
  void after_trailer() override { run_.after_trailer(); }
  std::optional<failure> pi_written() override { return run_.pi_written(); }
  expected<void> verify() override { return verify_result(files_.result, accepted_digits_); }
  expected<void> history() override {
    return update_history({files_.timing.named(), files_.result.named()}, accepted_digits_, time_, run_.count());
  }

 private:
  computations& run_;
  output_files& files_;
  std::int32_t accepted_digits_;
  clock_span span_{};
  measured_time time_{};
};

}  // namespace

expected<void> carry_out_run(computations& run, const word_counts& counts) {
  auto files = open_output_files();
  if (!files) return std::move(files).error();
  if (auto written = timing_header(files->timing, counts.working_words); !written) return written;

  file_steps steps(run, *files, counts.accepted_digits);
  if (auto computed = carry_out_measured_steps(steps, counts.result_words); !computed) return computed;
  steps.stop();
  return carry_out_closing_steps(steps, run.first(&machin_arrays::r5), counts.result_words);
}

}  // namespace corvane
