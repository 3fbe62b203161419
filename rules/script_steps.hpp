// The run's script carried out step by step, for every way of computing
// it: the program over its files and threads, the page over its module and
// Workers.  The script (rules/run_script.hpp) says what each step shows;
// here is their order and the text each adds to "pi.out".  Each way says
// only how it carries a step out, in the two interfaces below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/machin.hpp"
#include "rules/run_script.hpp"
#include "status/expected.hpp"

namespace corvane {

// The measured span: the series with their blocks, then the passes to π.
class measured_steps {
 public:
  virtual ~measured_steps() = default;

  // The console line before a series or a pass.
  virtual void announce(const char* console_line) = 0;

  // The clock starts, at the first series.
  virtual void start() = 0;

  // A series in every computation.
  virtual void series(std::size_t scene) = 0;

  // The next text of "pi.out".
  virtual expected<void> write(std::string_view text) = 0;

  // After the block of a series is written.
  virtual void series_written(std::size_t scene) = 0;

  // A pass towards π.
  virtual void pass(pi_pass pass) = 0;

  // A value of the first computation, numbered from 1.
  virtual const word* first(word_array machin_arrays::*value) const = 0;
};

// After the clock has stopped: the timing trailer, π's block, the
// comparison of the computations, the verification and the history.
class closing_steps {
 public:
  virtual ~closing_steps() = default;

  virtual expected<void> trailer() = 0;

  // What the computations add after the trailer.
  virtual void after_trailer() = 0;

  // The next text of "pi.out": π's block, the last.
  virtual expected<void> write(std::string_view text) = 0;

  // The first difference between the computations, as the run's failure.
  virtual std::optional<failure> pi_written() = 0;

  virtual expected<void> verify() = 0;
  virtual expected<void> history() = 0;
};

expected<void> carry_out_measured_steps(measured_steps& steps, std::int32_t result_words);

// From the trailer to the history, `pi` numbered from 1.
expected<void> carry_out_closing_steps(closing_steps& steps, const word* pi, std::int32_t result_words);

}  // namespace corvane
