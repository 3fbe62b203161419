// An output file of the run ("pi.tst", "pi.out"): opened once for reading
// and writing, or for reading alone when writing is refused, and rewritten
// from its start by the first record written to it.
#pragma once

#include <optional>
#include <string_view>

#include "system/system.hpp"

namespace corvane {

class record_file {
 public:
  // Opens or creates the file; nothing when it cannot be opened at all (a
  // directory in its place counts as that).  Its content is left as it is.
  static std::optional<record_file> open(const char* name);

  // Writes text as it stands, after emptying the file on the first call;
  // false when that fails (a file opened for reading alone always fails).
  bool write(std::string_view text);

  // The file's content as it now stands; nothing when it cannot be read.
  std::optional<std::string> read_back() const;

 private:
  explicit record_file(system::file file) : file_(file) {}

  system::file file_;
  bool emptied_ = false;
};

// Writes text to the file; a failure ends the run with "Write error." (903),
// the same for either file.
void write_or_stop(record_file& file, std::string_view text);

}  // namespace corvane
