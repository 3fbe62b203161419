// The arithmetic of this program is IEEE binary32 rounded at every step.
// These guards refuse a build in which a float would be anything else.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4 &&
                  std::numeric_limits<float>::digits == 24,
              "float must be IEEE binary32");

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float expressions must be evaluated in binary32, without excess precision"
#endif

#if defined(__FAST_MATH__)
#error "fast-math reorders binary32 steps; build without it"
#endif

namespace corvane {

// Conversion of a 32-bit integer to binary32, rounded to nearest-even.
inline float to_binary32(std::int32_t v) { return static_cast<float>(v); }

// Conversion of a binary32 value to a 32-bit integer, truncated toward zero.
// Callers keep the value inside the int32 range (see engine/words.hpp).
inline std::int32_t truncate(float x) { return static_cast<std::int32_t>(x); }

}  // namespace corvane
