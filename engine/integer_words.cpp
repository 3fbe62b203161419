// The word operations without a binary32 step, as every fast kernel set
// has them: the borrow as a select, and the copies as the C library's.
#include <cstdint>
#include <cstring>

#include "engine/words.hpp"

namespace corvane {

// The borrow of one word decides the next, and in a series it is as good as
// random: a branch on it mispredicts every other word.  The select below
// takes the same two outcomes of the same integer difference without a branch.
void subtract_words(word* a, const word* b, std::int32_t n) {
  std::int32_t borrow = 0;
  for (std::int32_t i = n; i >= 1; --i) {
    const std::int32_t t = a[i] - b[i] - borrow;
    borrow = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) >> 31);  // t < 0
    a[i] = t + (word_base & -borrow);
  }
}

void copy_words(word* d, const word* s, std::int32_t n) {
  if (n > 0) std::memcpy(d + 1, s + 1, static_cast<std::size_t>(n) * sizeof(word));
}

void clear_words(word* a, std::int32_t last, std::int32_t first) {
  if (last >= first) std::memset(a + first, 0, static_cast<std::size_t>(last - first + 1) * sizeof(word));
}

}  // namespace corvane
