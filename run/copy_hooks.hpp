// What becomes of a copy's value once it is computed, before the copies
// are compared.  The program leaves it as it is (run/copy_hooks.cpp); a
// test build links a definition of its own ahead of this library, and so
// can make one copy differ as a faulty processor would.
#pragma once

#include <cstdint>

#include "engine/word.hpp"

namespace corvane {

// Copy `copy`'s words 1..n of `value` ("5", "239" or "pi"), just computed.
void after_copy_value(std::int32_t copy, const char* value, word* words, std::int32_t n);

}  // namespace corvane
