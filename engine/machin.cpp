/*
 * Runs Machin's formula on the caller's arrays: compute_arctan has to have filled r5 and r239
 * before combine_to_pi, which works in place and so is good for one call.
 */
#include "engine/machin.hpp"

namespace corvane {

// Each arctangent overwrites term and power, so one machin_arrays serves one at a time.
void compute_arctan(machin_arrays& a, const machin_arctan& arctan, std::int32_t n, const series_hooks* hooks) {
  arctg_series((a.*arctan.result).data(), a.term.data(), a.power.data(), n, arctan.denominator, hooks);
}

void take_pi_pass(machin_arrays& a, pi_pass pass, std::int32_t n) {
  switch (pass) {
    case pi_pass::times_four: multiply_small(a.r5.data(), n, 4); break;
    case pi_pass::less_arctan239: subtract_words(a.r5.data(), a.r239.data(), n); break;
    case pi_pass::times_four_again:
      multiply_small(a.r5.data(), n, 4);
      a.r5[1] = a.r5[1] % word_base;  // word 1 keeps its fraction: the integer part 3 is the "Pi=3." prefix's
      break;
  }
}

void combine_to_pi(machin_arrays& a, std::int32_t n) {
  for (const pi_pass pass : pi_passes) take_pi_pass(a, pass, n);
}

}  // namespace corvane
