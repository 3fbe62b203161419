// The true decimals of arctan(1/x) and of π, from exact integer arithmetic.
#pragma once

#include <string>

namespace corvane::test {

// The first `count` decimals of arctan(1/x), after "0.".
std::string arctan_decimals(int x, int count);

// The first `count` decimals of π, after "3.".
std::string pi_decimals(int count);

}  // namespace corvane::test
