// The kernels with a binary32 chain, as sets: the program's, and on x86
// both forms whichever this processor runs (SSE4.1 only where it has it),
// for the tests and the benchmarks that hold each one against the others.
#pragma once

#include <string>
#include <vector>

#include "engine/words.hpp"

#if defined(CORVANE_KERNELS_X86)
#include "engine/x86_lanes.hpp"
#endif

namespace corvane::test {

struct kernel_set {
  std::string name;
  void (*multiply_small)(word*, std::int32_t, std::int32_t);
  void (*add_words)(word*, const word*, std::int32_t);
  void (*divide_small)(word*, std::int32_t, std::int32_t);
};

// The program's kernels first.
inline std::vector<kernel_set> kernel_sets() {
  std::vector<kernel_set> sets{{kernel_name(), multiply_small, add_words, divide_small}};
#if defined(CORVANE_KERNELS_X86)
  sets.push_back({"SSE2 lanes", sse2::multiply_small, sse2::add_words, sse2::divide_small});
  if (has_sse41()) sets.push_back({"SSE4.1 lanes", sse41::multiply_small, sse41::add_words, sse41::divide_small});
#endif
  return sets;
}

}  // namespace corvane::test
