// The baseline's word kernels: the plain loops, one scalar step per line,
// in place of the fast ones, so that a whole run of the baseline differs
// from the program in its kernels alone.
#include "engine/plain_words.hpp"
#include "engine/words.hpp"

namespace corvane {

const char* kernel_name() { return "portable"; }

void multiply_small(word* a, std::int32_t n, std::int32_t m) { plain::multiply_small(a, n, m); }
void subtract_words(word* a, const word* b, std::int32_t n) { plain::subtract_words(a, b, n); }
void add_words(word* a, const word* b, std::int32_t n) { plain::add_words(a, b, n); }
void divide_small(word* a, std::int32_t n, std::int32_t d) { plain::divide_small(a, n, d); }
void copy_words(word* d, const word* s, std::int32_t n) { plain::copy_words(d, s, n); }
void clear_words(word* a, std::int32_t last, std::int32_t first) { plain::clear_words(a, last, first); }

}  // namespace corvane
