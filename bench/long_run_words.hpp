// The words the kernel benchmarks work on: as many as the longest run has,
// filled as a long run holds them (mostly normalised, some abnormal).
#pragma once

#include <cstdint>

#include "engine/word.hpp"

namespace corvane::bench {

inline constexpr std::int32_t n = 64001;

inline word_array a, b;

inline void fill() {
  std::uint32_t seed = 12345;
  for (std::int32_t i = 1; i <= n; ++i) {
    seed = seed * 1103515245u + 12345u;
    a[i] = static_cast<word>(seed >> 8) % 10000;
    b[i] = static_cast<word>(seed >> 4) % 10000;
  }
}

}  // namespace corvane::bench
