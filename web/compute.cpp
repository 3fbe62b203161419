// The entry points of a computing Worker: one copy's whole computation, as
// a plain run does it, with the series' progress handed to the script.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>

#include "engine/machin.hpp"
#include "engine/words.hpp"
#include "rules/run_script.hpp"
#include "rules/script_steps.hpp"
#include "web/compared_values.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

// The four numbers of the computation, and arctan(1/5) as it was before it
// became π, for the comparison of copies.
machin_arrays numbers;
word_array arctan5;
std::string result_file;

EM_JS(void, tell_progress, (int denominator, std::uint32_t done, std::uint32_t pairs), {
  if (Module.onSeriesProgress) Module.onSeriesProgress(denominator, done, pairs);
});

EM_JS(void, tell_length, (int denominator, int length), {
  if (Module.onExpansionLength) Module.onExpansionLength(denominator, length);
});

struct series_context {
  int denominator;
};

void length_hook(void* context, std::int32_t length) {
  tell_length(static_cast<series_context*>(context)->denominator, length);
}

void pair_hook(void* context, std::uint32_t done, std::uint32_t pairs) {
  tell_progress(static_cast<series_context*>(context)->denominator, done, pairs);
}

// The measured steps in this Worker's own computation, its blocks kept
// for pi.out; the page shows the console's lines in its own way.
class module_steps final : public measured_steps, public script_output {
 public:
  explicit module_steps(std::int32_t n) : n_(n) {}

  void announce(const char*) override {}
  void start() override {}

  void series(std::size_t scene) override {
    const machin_arctan& arctan = series_scenes[scene].arctan;
    series_context context{arctan.denominator};
    const series_hooks hooks{length_hook, pair_hook, &context};
    compute_arctan(numbers, arctan, n_, &hooks);
  }

  expected<void> write(std::string_view text) override {
    result_file += text;
    return {};
  }

  // arctan(1/5) becomes π in the passes: kept as it is for the comparison.
  void series_written(std::size_t scene) override {
    if (series_scenes[scene].arctan.result == &machin_arrays::r5) copy_words(arctan5.data(), numbers.r5.data(), n_);
  }

  void pass(pi_pass pass) override { take_pi_pass(numbers, pass, n_); }
  const word* first_words(word_array machin_arrays::*value) const override { return (numbers.*value).data(); }

 private:
  std::int32_t n_;
};

}  // namespace

// The kernels of this module: "WebAssembly SIMD lanes" or "portable".
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_kernel_name() { return kernel_name(); }

// The computation for an accepted digit count, from the first series to the
// last step of π: the span the benchmark measures, the arctangents' blocks
// of pi.out included, as a plain run writes them inside it.
extern "C" EMSCRIPTEN_KEEPALIVE void corvane_compute(std::int32_t accepted_digits) {
  const word_counts counts = derive_counts(accepted_digits);
  result_file.clear();
  module_steps steps(counts.working_words);
  carry_out_measured_steps(steps, steps, counts.result_words);  // its writes to a string cannot fail
}

// pi.out of the last computation as far as the clock measured it: its two
// arctangent blocks; π's follows in the closing steps.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_result_file() { return corvane::web::hand_over(result_file); }

// Word 0 of a value of the last computation, which is numbered from 1, in
// the order of web::compared_values: 0 arctan(1/5), 1 arctan(1/239), 2 π.
extern "C" EMSCRIPTEN_KEEPALIVE const word* corvane_words(int value) {
  const word* const values[] = {arctan5.data(), numbers.r239.data(), numbers.r5.data()};
  static_assert(std::size(values) == corvane::web::compared_values.size());
  return values[value];
}
