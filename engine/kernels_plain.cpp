// The portable kernels: the binary32 operations written plainly
// (engine/plain_words.hpp), for every processor that has no kernels of its
// own.  The compiler keeps them in the vector registers where it can (gcc on
// AArch64 does).
#include <cstdint>

#include "engine/plain_words.hpp"
#include "engine/words.hpp"

namespace corvane {

const char* kernel_name() { return "portable"; }

void multiply_small(word* a, std::int32_t n, std::int32_t m) { plain::multiply_small(a, n, m); }
void add_words(word* a, const word* b, std::int32_t n) { plain::add_words(a, b, n); }
void divide_small(word* a, std::int32_t n, std::int32_t d) { plain::divide_small(a, n, d); }

}  // namespace corvane
