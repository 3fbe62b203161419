// arctan(1/a) by its alternating power series, summed in word arrays, with
// the number of terms estimated beforehand by a fixed-point iteration.
#pragma once

#include <cstdint>

#include "engine/words.hpp"

namespace corvane {

// Set by arctg_series before its iteration, read by expansion_map.
// Each thread has its own, so that computations on several threads share nothing.
extern thread_local float target_log;  // ln 10^(4n): the length of n words as a natural logarithm
extern thread_local float log_scale;   // 1 / ln a

// Binary32 logarithms, correctly rounded.
float natural_log(float x);
float decimal_log(float x);

// Iterates g from x0 until a step is at most |x| × tolerance and returns the
// last value; gives up, returning it all the same, after six steps that failed to shrink.
float fixed_point_solve(float (*g)(float), float x0, float tolerance);

// ((target_log − ln x) × log_scale + 1) × 0.5, whose fixed point x solves
// a^(2x−1) · x = 10^(4n).  Reads target_log and log_scale, changes nothing.
float expansion_map(float x);

// Number of terms that the series of 1/a needs for n words, as reported:
// sets log_scale and target_log and returns e + 1.
std::int32_t expansion_length(std::int32_t n, std::int32_t a);

// What arctg_series tells its caller: the expansion length once it is
// known, before the first division, and, when `pair_done` is set, the
// number of term pairs done after each pair.
struct series_hooks {
  void (*length)(void* context, std::int32_t expansion_length);
  void (*pair_done)(void* context, std::uint32_t pairs_done, std::uint32_t pairs);
  void* context;
};

// R[1..n] := arctan(1/a) by the series 1/a − 1/(3a³) + ..., with T and P as
// scratch (their words 1..n are left undefined).  Hands the expansion length
// (e + 1) and the progress to the hooks, when given.
void arctg_series(word* r, word* t, word* p, std::int32_t n, std::int32_t a,
                  const series_hooks* hooks = nullptr);

}  // namespace corvane
