/*
 * Words a finding about two files, assertive when both have an identity and guarded when either
 * lacks one.
 */
#include "text/one_file_text.hpp"

namespace corvane {

std::string one_file_line(const system::named_file& first, const system::named_file& second) {
  if (system::told_nothing(first) || system::told_nothing(second)) {
    // When both lack one, first is the unknown and its reason is the one given.
    const system::named_file& unknown = system::told_nothing(first) ? first : second;
    const system::named_file& other = system::told_nothing(first) ? second : first;
    const std::string because = unknown.unknown_because.empty() ? "" : " (" + unknown.unknown_because + ")";
    return unknown.name + " is a file that the system tells no identity of" + because + ", so it may be " + other.name;
  }
  return first.name + " and " + second.name + " are one file";
}

}  // namespace corvane
