// How the program tells of two files that may not be one file: the words
// for what the rule of one file per name (files/one_file.hpp) found.
#pragma once

#include <string>

#include "files/one_file.hpp"

namespace corvane::files {

// "corvane.dat and pi.out are one file", a message, or where one of them has
// no identity, that it may be the other.
std::string one_file_line(const named_file& first, const named_file& second);

}  // namespace corvane::files
