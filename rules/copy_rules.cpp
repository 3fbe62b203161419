#include "rules/copy_rules.hpp"

namespace corvane {

std::int32_t first_difference(const word* a, const word* b, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i)
    if (a[i] != b[i]) return i;
  return 0;
}

std::string copy_difference_text(std::int32_t copy, const char* value, std::int32_t word) {
  return "Verification failed: copy " + std::to_string(copy) + " differs from copy 1 in " + value + " at word " +
         std::to_string(word) + ".";
}

}  // namespace corvane
