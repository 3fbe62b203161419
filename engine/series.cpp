#include "engine/series.hpp"

#include <cmath>

namespace corvane {

// A binary32 argument is exact in binary64, and the binary64 logarithm is
// accurate enough that rounding it once more gives the correctly rounded
// binary32 logarithm for every argument this program takes.
float natural_log(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

namespace {

float decimal_log(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

}  // namespace

expansion_map expansion_map_for(std::int32_t n, std::int32_t a) {
  const float log_scale = 1.0f / natural_log(to_binary32(a));
  // digits_per_word, found in binary32 as the series always has.
  const std::int32_t digits = truncate(decimal_log(to_binary32(word_base)) + 0.5f);
  return {to_binary32(digits * n) * ln_10, log_scale};
}

std::int32_t expansion_length(std::int32_t n, std::int32_t a) {
  const expansion_map map = expansion_map_for(n, a);
  return truncate(fixed_point_solve(map, map.target_log, 0.5f)) + 1;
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
  copy_words(r, p, n);
  if (length <= 1) return;

  const std::int32_t e = length - 1;
  const std::uint32_t pairs = ((static_cast<std::uint32_t>(e) - 1u) >> 1) + 1u;
  std::int32_t j = 3;
  for (std::uint32_t pair = 1; pair <= pairs; ++pair) {
    for (int step = 0; step < k; ++step) divide_small(p, n, s);
    copy_words(t, p, n);
    divide_small(t, n, j);
    subtract_words(r, t, n);

    for (int step = 0; step < k; ++step) divide_small(p, n, s);
    copy_words(t, p, n);
    divide_small(t, n, j + 2);
    add_words(r, t, n);

    j += 4;
    if (hooks && hooks->pair_done) hooks->pair_done(hooks->context, pair, pairs);
  }
}

}  // namespace corvane
