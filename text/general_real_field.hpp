// A binary32 value in a general field of fixed width: fixed-point form with
// four trailing blanks while the value rounds to a number of 1 to d integer
// digits, else the exponent form 0.ddd...E±xx.
#pragma once

#include <string>

namespace corvane {

// The value in exactly `width` characters with `digits` significant digits,
// rounded from its exact binary value to nearest, ties to even; asterisks
// when the form does not fit.
std::string general_real_field(float value, int width, int digits);

}  // namespace corvane
