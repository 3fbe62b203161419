/*
 * Puts a clash of two files into one line, naming the file of unknown identity first.
 */
#include "files/one_file_text.hpp"

namespace corvane::files {

std::string one_file_line(const named_file& first, const named_file& second) {
  if (told_nothing(first) || told_nothing(second)) {
    // Where both told nothing, first is the unknown one and second the file it may be.
    const named_file& unknown = told_nothing(first) ? first : second;
    const named_file& other = told_nothing(first) ? second : first;
    const std::string because = unknown.unknown_because.empty() ? "" : " (" + unknown.unknown_because + ")";
    return unknown.name + " is a file that the system tells no identity of" + because + ", so it may be " + other.name;
  }
  return first.name + " and " + second.name + " are one file";
}

}  // namespace corvane::files
