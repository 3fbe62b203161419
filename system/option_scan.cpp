#include "system/option_scan.hpp"

#include <getopt.h>

#include <vector>

namespace corvane::system {

option_scan::option_scan(int argc, char** argv, std::span<const long_option> options)
    : argc_(argc), argv_(argv), options_(options) {
  opterr = 0;  // getopt's own messages would name the program by argv[0]
  optind = 0;  // GNU's fresh scan, also when one ran before
}

std::optional<found_option> option_scan::next() {
  std::vector<option> table;
  table.reserve(options_.size() + 1);
  for (const long_option& o : options_) table.push_back({o.name, o.takes_value ? required_argument : no_argument, nullptr, o.key});
  table.push_back({nullptr, 0, nullptr, 0});
  int which = -1;
  const int found = ::getopt_long(argc_, argv_, ":", table.data(), &which);
  if (found == -1) return std::nullopt;
  return found_option{found, which, optarg, optind, optopt};
}

int option_scan::operands() const { return optind; }

}  // namespace corvane::system
