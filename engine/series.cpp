#include "engine/series.hpp"

#include <cmath>

namespace corvane {

thread_local float target_log = 0.0f;
thread_local float log_scale = 0.0f;

// A binary32 argument is exact in binary64, and the binary64 logarithm is
// accurate enough that rounding it once more gives the correctly rounded
// binary32 logarithm for every argument this program takes.
float natural_log(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float decimal_log(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

float fixed_point_solve(float (*g)(float), float x0, float tolerance) {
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

float expansion_map(float x) {
  return ((target_log - natural_log(x)) * log_scale + 1.0f) * 0.5f;
}

std::int32_t expansion_length(std::int32_t n, std::int32_t a) {
  log_scale = 1.0f / natural_log(to_binary32(a));
  const std::int32_t digits_per_word = truncate(decimal_log(to_binary32(word_base)) + 0.5f);
  target_log = to_binary32(digits_per_word * n) * 2.302585f;
  return truncate(fixed_point_solve(expansion_map, target_log, 0.5f)) + 1;
}

void arctg_series(word* r, word* t, word* p, std::int32_t n, std::int32_t a,
                  const series_hooks* hooks) {
  const bool square = a < square_limit;
  const std::int32_t s = square ? a * a : a;
  const int k = square ? 1 : 2;

  p[1] = word_base;
  clear_words(p, n, 2);

  const std::int32_t length = expansion_length(n, a);
  if (hooks && hooks->length) hooks->length(hooks->context, length);

  divide_small(p, n, a);
  copy_words(p, r, n);
  if (length <= 1) return;

  const std::int32_t e = length - 1;
  const std::uint32_t pairs = ((static_cast<std::uint32_t>(e) - 1u) >> 1) + 1u;
  std::int32_t j = 3;
  for (std::uint32_t pair = 1; pair <= pairs; ++pair) {
    for (int step = 0; step < k; ++step) divide_small(p, n, s);
    copy_words(p, t, n);
    divide_small(t, n, j);
    subtract_words(r, t, n);

    for (int step = 0; step < k; ++step) divide_small(p, n, s);
    copy_words(p, t, n);
    divide_small(t, n, j + 2);
    add_words(r, t, n);

    j += 4;
    if (hooks && hooks->pair_done) hooks->pair_done(hooks->context, pair, pairs);
  }
}

}  // namespace corvane
