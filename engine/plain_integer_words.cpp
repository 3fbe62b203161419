// The word operations without a binary32 step written plainly, for the
// baseline of bench/, whose kernels are all the plain loops.
#include <cstdint>

#include "engine/plain_words.hpp"
#include "engine/words.hpp"

namespace corvane {

void subtract_words(word* a, const word* b, std::int32_t n) { plain::subtract_words(a, b, n); }
void copy_words(word* d, const word* s, std::int32_t n) { plain::copy_words(d, s, n); }
void clear_words(word* a, std::int32_t last, std::int32_t first) { plain::clear_words(a, last, first); }

}  // namespace corvane
