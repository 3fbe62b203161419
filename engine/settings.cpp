// The program-wide settings the word operations and the series read.
#include "engine/words.hpp"

namespace corvane {

std::int32_t word_base = 0;
std::int32_t square_limit = 0;

void assign_settings() {
  word_base = 10000;
  square_limit = 100;
}

}  // namespace corvane
