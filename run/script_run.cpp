/*
 * Carries one run from the opening of its files to its closing step, whatever kind of computations
 * it is given. An adapter turns the script's announcements into console lines, its result text
 * into writes to pi.out, and its trailer into records in pi.tst. The first failure ends the run
 * and is returned as it is.
 */
#include "run/script_run.hpp"

#include "run/closing_step.hpp"
#include "run/run_steps.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// The script's texts on the console and in the run's two files.
class file_face final : public closing_steps {
 public:
  file_face(timed_computations& run, output_files& files) : run_(run), files_(files) {}

  void announce(const char* console_line) override { corvane::console_line(free_form({console_line})); }
  expected<void> write(std::string_view text) override { return write_record_text(files_.result, text); }

  expected<void> trailer(float seconds) override {
    if (auto written = timing_trailer(files_.timing, seconds); !written) return written;
    run_.after_trailer();
    return {};
  }

  expected<std::string> written_result_file() override { return read_result_back(files_.result); }

 private:
  // Both are references, so the computations and the files must outlive this object; in
  // carry_out_run the files are declared before it.
  timed_computations& run_;
  output_files& files_;
};

}  // namespace

expected<void> carry_out_run(timed_computations& run, const word_counts& counts) {
  auto files = open_output_files();
  if (!files) return std::move(files).error();
  if (auto written = timing_header(files->timing, counts.working_words); !written) return written;

  file_face face(run, *files);
  if (auto computed = carry_out_measured_steps(run, face, counts.result_words); !computed) return computed;
  // Stopped directly after the measured steps, so that the closing work below does not count in
  // the duration.
  const measured_time time = run.stop();
  const closing_facts facts{counts.accepted_digits, run.count(), time.seconds,
                            {time.cpu_share, span_share::processor_time, time.held}, run.copies_difference()};
  const auto closed = carry_out_closing_steps(face, facts, run.first_words(&machin_arrays::r5), counts.result_words);
  if (!closed) return closed.error();
  // The files are still open here and close only when this function returns, so their locks last
  // through the closing step.
  return carry_out_closing(*closed, {files->timing.named(), files->result.named()});
}

}  // namespace corvane
