// The entry points of a computing Worker: one copy's whole computation, as
// a plain run does it, with the series' progress handed to the script.
#include <cstdint>
#include <iterator>
#include <string>

#include <emscripten/emscripten.h>

#include "engine/machin.hpp"
#include "engine/words.hpp"
#include "rules/run_script.hpp"
#include "verify/result_blocks.hpp"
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

void series(const machin_arctan& arctan, std::int32_t n) {
  series_context context{arctan.denominator};
  const series_hooks hooks{length_hook, pair_hook, &context};
  compute_arctan(numbers, arctan, n, &hooks);
}

}  // namespace

// The kernels of this module: "WebAssembly SIMD lanes" or "portable".
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_kernel_name() { return kernel_name(); }

// The computation for an accepted digit count, from the first series to the
// last step of π: the span the benchmark measures, the arctangents' blocks
// of pi.out included, as a plain run writes them inside it.
extern "C" EMSCRIPTEN_KEEPALIVE void corvane_compute(std::int32_t accepted_digits) {
  const word_counts counts = derive_counts(accepted_digits);
  const std::int32_t n = counts.working_words;
  result_file.clear();
  for (const series_scene& scene : series_scenes) {
    series(scene.arctan, n);
    if (!result_file.empty()) result_file += between_blocks;
    result_file += digit_block(scene.block_prefix, (numbers.*scene.arctan.result).data(), counts.result_words);
  }
  copy_words(arctan5.data(), numbers.r5.data(), n);
  combine_to_pi(numbers, n);
}

// pi.out of the last computation: its two arctangent blocks and π's.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_result_file(std::int32_t accepted_digits) {
  const word_counts counts = derive_counts(accepted_digits);
  return corvane::web::hand_over(result_file + std::string(between_blocks) +
                                 digit_block(pi_block_prefix, numbers.r5.data(), counts.result_words));
}

// Word 0 of a value of the last computation, which is numbered from 1, in
// the order of web::compared_values: 0 arctan(1/5), 1 arctan(1/239), 2 π.
extern "C" EMSCRIPTEN_KEEPALIVE const word* corvane_words(int value) {
  const word* const values[] = {arctan5.data(), numbers.r239.data(), numbers.r5.data()};
  static_assert(std::size(values) == corvane::web::compared_values.size());
  return values[value];
}
