// The rules of a run of copies that need no thread: how many copies a run
// may ask for, and how their results are compared with copy 1's.
#pragma once

#include <cstdint>
#include <string>

#include "engine/word.hpp"

namespace corvane {

inline constexpr std::int32_t max_copies = 1024;

// The first word of b[1..n] that differs from a's, or 0 when none does.
std::int32_t first_difference(const word* a, const word* b, std::int32_t n);

// The first word in which a copy's value differs from copy 1's.
struct copy_difference {
  std::int32_t copy;  // numbered from 1
  const char* value;  // as a run's lines name it: "arctg(1/5)", "arctg(1/239)", "pi"
  std::int32_t word;  // numbered from 1
};

// "Verification failed: copy K differs from copy 1 in VALUE at word W."
std::string copy_difference_text(const copy_difference& d);

}  // namespace corvane
