// The run's script carried out once, over N computations: a plain run is
// one computation on this thread, a run of copies N on threads of their
// own.  The steps and their order (rules/script_steps.hpp) are the page's
// too; the computations say only how they are started, awaited and
// compared.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/machin.hpp"
#include "rules/run_script.hpp"
#include "run/timing.hpp"
#include "status/expected.hpp"

namespace corvane {

class computations {
 public:
  virtual ~computations() = default;

  // How many there are: the history records their rate.
  virtual std::int32_t count() const = 0;

  // Starts them as the clock starts, at the first series.
  virtual clock_span start() = 0;

  // Computes or awaits a series in every computation, its expansion length shown.
  virtual void series(std::size_t scene) = 0;

  // After the block of a series is written: the computations compared.
  virtual void series_written(std::size_t scene) = 0;

  // A pass towards π, where the run takes it itself.
  virtual void pass(pi_pass pass) = 0;

  // Stops the clock once π is computed in every computation.
  virtual measured_time stop(const clock_span& span) = 0;

  // After the timing trailer: what the computations add to the console.
  virtual void after_trailer() = 0;

  // After π's block is written: the first difference between the
  // computations, as the run's failure.
  virtual std::optional<failure> pi_written() = 0;

  // A value of the first computation, numbered from 1.
  virtual const word* first(word_array machin_arrays::*value) const = 0;
};

// From the opening of the output files to the closing step.
expected<void> carry_out_run(computations& run, const word_counts& counts);

}  // namespace corvane
