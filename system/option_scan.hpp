// The scan of a command line's options by the C library's getopt_long, with
// its global state and the GNU way to start a fresh scan kept here: the
// layer above names the options and says what each one means.
#pragma once

#include <optional>
#include <span>

namespace corvane::system {

// A long option: "--name", "--name VALUE" or "--name=VALUE".
struct long_option {
  const char* name;
  bool takes_value;
  int key;
};

// One option the scan found.
struct found_option {
  int key;            // the option's key; ':' for a missing value, '?' for an unknown option
  int long_index;     // the long option in the table, or -1
  const char* value;  // its value, or nullptr
  int next;           // the index of the word after the option and its value
  int unknown_short;  // an unknown short option's character, or 0
};

// A fresh scan of argv[1..argc-1], also when an earlier scan ran, that
// prints nothing: the program's own messages tell what is refused.  The
// scan moves the operands after the options, as GNU getopt_long does.
class option_scan {
 public:
  option_scan(int argc, char** argv, std::span<const long_option> options);

  // The next option, or nothing after the last.
  std::optional<found_option> next();

  // The index of the first operand, once the scan has ended.
  int operands() const;

 private:
  int argc_;
  char** argv_;
  std::span<const long_option> options_;
};

}  // namespace corvane::system
