/*
 * Drives a run through its script in a fixed order and hands the first failed write back to the
 * caller. The measured part announces each step, computes it and, for a series, writes its block.
 * The closing part writes the trailer and π's block before it reaches a verdict.
 */
#include "rules/script_steps.hpp"

#include <iterator>
#include <utility>

#include "verify/result_blocks.hpp"

namespace corvane {
namespace {

// A digit block, after an empty line when it is not the first: two writes,
// so that a file sees the run's writes as they always were.
expected<void> write_block(script_output& output, bool first, std::string_view prefix, const word* words,
                           std::int32_t count) {
  if (!first)
    if (auto written = output.write(between_blocks); !written) return written;
  return output.write(digit_block(prefix, words, count));
}

}  // namespace

expected<void> carry_out_measured_steps(measured_steps& computations, script_output& output, std::int32_t result_words) {
  for (std::size_t i = 0; i < std::size(series_scenes); ++i) {
    const series_scene& scene = series_scenes[i];
    output.announce(scene.console_line);
    // Started after the first console line, so that showing it stays out of the measured span.
    if (i == 0) computations.start();
    computations.series(i);
    // Only the first computation's words reach the file, however many copies run.
    const word* words = computations.first_words(scene.arctan.result);
    if (auto written = write_block(output, i == 0, scene.block_prefix, words, result_words); !written) return written;
    computations.series_written(i);
  }
  // Passes write no block, so from here on nothing can end the measured steps early with an error.
  for (const pass_scene& scene : pass_scenes) {
    output.announce(scene.console_line);
    computations.pass(scene.pass);
  }
  return {};
}

expected<closing> carry_out_closing_steps(closing_steps& steps, const closing_facts& facts, const word* pi,
                                          std::int32_t result_words) {
  if (auto written = steps.trailer(facts.seconds); !written) return std::move(written).error();
  // The series blocks are already in the file, so π's block takes the separating empty line.
  if (auto written = write_block(steps, false, pi_block_prefix, pi, result_words); !written)
    return std::move(written).error();
  if (facts.difference) return decide_closing(facts, verdict_on_copies(*facts.difference));
  auto content = steps.written_result_file();
  // A result file that cannot be read back gives an error, not a verdict.
  if (!content) return std::move(content).error();
  return decide_closing(facts, verdict_on_result_file(*content, facts.accepted_digits));
}

}  // namespace corvane
