// The run's script carried out once, over N computations: a plain run is
// one computation on this thread, a run of copies N on threads of their
// own.  The steps, their order and the close (rules/script_steps.hpp) are
// the page's too; the computations say only how they are started, awaited
// and compared, and what the clock measured.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/machin.hpp"
#include "rules/copy_rules.hpp"
#include "rules/script_steps.hpp"
#include "run/timing.hpp"
#include "status/expected.hpp"

namespace corvane {

// The measured steps as the program takes them, and what they tell once
// the clock has stopped.
class timed_computations : public measured_steps {
 public:
  // How many there are: the history records their rate.
  virtual std::int32_t count() const = 0;

  // Stops the clock once π is computed in every computation.
  virtual measured_time stop() = 0;

  // After the timing trailer: what the computations add to the console.
  virtual void after_trailer() = 0;

  // Once stopped: the first difference between the computations' words.
  virtual std::optional<copy_difference> copies_difference() = 0;
};

// From the opening of the output files to the closing step.
expected<void> carry_out_run(timed_computations& run, const word_counts& counts);

}  // namespace corvane
