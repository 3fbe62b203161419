// The run's script carried out step by step, for every way of computing
// it: the program over its files and threads, the page over its module and
// Workers.  The script (rules/run_script.hpp) says what each step shows;
// here is their order, the text each adds to "pi.out", and the close that
// the run's facts decide (rules/closing.hpp).  Each way says only how it
// computes (measured_steps) and where the texts go (script_output,
// closing_steps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/machin.hpp"
#include "rules/closing.hpp"
#include "rules/run_script.hpp"
#include "status/expected.hpp"

namespace corvane {

// The computations over the measured span, one or N copies at once: the
// series with their blocks, then the passes to π.
class measured_steps {
 public:
  virtual ~measured_steps() = default;

  // The clock starts, at the first series.
  virtual void start() = 0;

  // A series in every computation.
  virtual void series(std::size_t scene) = 0;

  // After the block of a series is written.
  virtual void series_written(std::size_t scene) = 0;

  // A pass towards π.
  virtual void pass(pi_pass pass) = 0;

  // The words of a value of the first computation, numbered from 1.
  virtual const word* first_words(word_array machin_arrays::*value) const = 0;
};

// Where the script's texts go.
class script_output {
 public:
  virtual ~script_output() = default;

  // The console line before a series or a pass.
  virtual void announce(const char* console_line) = 0;

  // The next text of "pi.out".
  virtual expected<void> write(std::string_view text) = 0;
};

// After the clock has stopped: the timing trailer, then π's block, then
// "pi.out" read for its verdict.
class closing_steps : public script_output {
 public:
  // The end and duration records, and what the computations add after them.
  virtual expected<void> trailer(float seconds) = 0;

  // The text of "pi.out" as it now stands.
  virtual expected<std::string> written_result_file() = 0;
};

expected<void> carry_out_measured_steps(measured_steps& computations, script_output& output, std::int32_t result_words);

// From the trailer to the verdict, `pi` numbered from 1: the close that the
// facts and the verdict decide, for the caller to carry out.  Copies that
// differ are their verdict; only copies that agree have "pi.out" read.
expected<closing> carry_out_closing_steps(closing_steps& steps, const closing_facts& facts, const word* pi,
                                          std::int32_t result_words);

}  // namespace corvane
