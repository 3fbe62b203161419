// The script of a run from the first series to the π block: the console
// lines before each step and the blocks of "pi.out", in their order.  A
// plain run and a run of copies both follow it, so they show the same.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "engine/machin.hpp"
#include "verify/result_blocks.hpp"

namespace corvane {

// A series, the console line before it and its block in "pi.out".
struct series_scene {
  machin_arctan arctan;
  const char* console_line;
  std::string_view block_prefix;
  const char* name;  // as a difference between copies names it
};

inline constexpr series_scene series_scenes[] = {
    {machin_arctans[0], "Calculating arctg(1/5).", arctan5_block_prefix, "arctg(1/5)"},
    {machin_arctans[1], "Calculating arctg(1/239).", arctan239_block_prefix, "arctg(1/239)"},
};

// A pass towards π and the console line before it.
struct pass_scene {
  pi_pass pass;
  const char* console_line;
};

inline constexpr pass_scene pass_scenes[] = {
    {pi_pass::times_four, "Computing arctg(1/5)*4."},
    {pi_pass::less_arctan239, "Computing arctg(1/5)*4-arctg(1/239)."},
    {pi_pass::times_four_again, "Computing pi=(arctg(1/5)*4-arctg(1/239))*4."},
};

// π's block (pi_block_prefix) follows, after the clock has stopped, from a.r5.

// The scenes follow the engine's order, in which a run of copies computes.
constexpr bool scenes_in_engine_order() {
  if (std::size(series_scenes) != std::size(machin_arctans) || std::size(pass_scenes) != std::size(pi_passes))
    return false;
  for (std::size_t i = 0; i < std::size(series_scenes); ++i)
    if (series_scenes[i].arctan.denominator != machin_arctans[i].denominator) return false;
  for (std::size_t i = 0; i < std::size(pass_scenes); ++i)
    if (pass_scenes[i].pass != pi_passes[i]) return false;
  return true;
}
static_assert(scenes_in_engine_order());

}  // namespace corvane
