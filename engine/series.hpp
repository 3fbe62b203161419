// arctan(1/a) by its alternating power series, summed in word arrays, with
// the number of terms estimated beforehand by a fixed-point iteration.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/words.hpp"

namespace corvane {

// The binary32 natural logarithm, correctly rounded.
float natural_log(float x);

// ln 10 written to seven places: the binary32 value nearest to 2.302585,
// which is 2.3025848865509033, one unit below the binary32 value nearest to
// ln 10 itself.  The expansion lengths are those of this value.
inline constexpr float ln_10 = 2.302585f;

// The map whose fixed point x solves a^(2x−1) · x = 10^(4n): the number of
// terms the series of 1/a needs for n words.  A value, so that computations
// on several threads share nothing.
struct expansion_map {
  float target_log;  // ln 10^(4n): the length of n words as a natural logarithm
  float log_scale;   // 1 / ln a

  // ((target_log − ln x) × log_scale + 1) × 0.5, in binary32, in this order.
  float operator()(float x) const { return ((target_log - natural_log(x)) * log_scale + 1.0f) * 0.5f; }
};

// The map for n words and the denominator a.
expansion_map expansion_map_for(std::int32_t n, std::int32_t a);

// Iterates g from x0 until a step is at most |x| × tolerance and returns the
// last value; gives up, returning it all the same, after six steps that
// failed to shrink.  g is any callable from float to float.
template <typename G>
float fixed_point_solve(const G& g, float x0, float tolerance) {
  float x = g(x0);
  float last_step = std::fabs(x - x0);
  int strikes = 0;
  for (;;) {
    const float y = g(x);
    const float step = std::fabs(y - x);
    x = y;
    if (std::fabs(y) * tolerance >= step) return y;
    if (step >= last_step) ++strikes;  // a NaN step compares false: no strike
    last_step = step;
    if (strikes > 5) return y;
  }
}

// Number of terms that the series of 1/a needs for n words, as reported: e + 1.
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
