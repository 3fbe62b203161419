#include "rules/copy_rules.hpp"

namespace corvane {

std::int32_t first_difference(const word* a, const word* b, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i)
    if (a[i] != b[i]) return i;
  return 0;
}

std::string copy_difference_text(const copy_difference& d) {
  return "Verification failed: copy " + std::to_string(d.copy) + " differs from copy 1 in " + d.value + " at word " +
         std::to_string(d.word) + ".";
}

}  // namespace corvane
