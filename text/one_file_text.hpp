// How the program tells of two files that may not be one file: the words
// for what the rule of one file per name (system/one_file.hpp) found.
#pragma once

#include <string>

#include "system/one_file.hpp"

namespace corvane {

// "corvane.dat and pi.out are one file", a message, or where one of them has
// no identity, that it may be the other.
std::string one_file_line(const system::named_file& first, const system::named_file& second);

}  // namespace corvane
