#include "rules/script_steps.hpp"

#include <iterator>

#include "verify/result_blocks.hpp"

namespace corvane {
namespace {

// A digit block, after an empty line when it is not the first: two writes,
// so that a file sees the run's writes as they always were.
template <class steps_type>
expected<void> write_block(steps_type& steps, bool first, std::string_view prefix, const word* words,
                           std::int32_t count) {
  if (!first)
    if (auto written = steps.write(between_blocks); !written) return written;
  return steps.write(digit_block(prefix, words, count));
}

}  // namespace

expected<void> carry_out_measured_steps(measured_steps& steps, std::int32_t result_words) {
  for (std::size_t i = 0; i < std::size(series_scenes); ++i) {
    const series_scene& scene = series_scenes[i];
    steps.announce(scene.console_line);
    if (i == 0) steps.start();
    steps.series(i);
    if (auto written = write_block(steps, i == 0, scene.block_prefix, steps.first(scene.arctan.result), result_words);
        !written)
      return written;
    steps.series_written(i);
  }
  for (const pass_scene& scene : pass_scenes) {
    steps.announce(scene.console_line);
    steps.pass(scene.pass);
  }
  return {};
}

expected<void> carry_out_closing_steps(closing_steps& steps, const word* pi, std::int32_t result_words) {
  if (auto written = steps.trailer(); !written) return written;
  steps.after_trailer();
  if (auto written = write_block(steps, false, pi_block_prefix, pi, result_words); !written) return written;
  if (auto differs = steps.pi_written()) return std::move(*differs);
  if (auto verified = steps.verify(); !verified) return verified;
  return steps.history();
}

}  // namespace corvane
