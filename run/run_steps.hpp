// The steps that a plain run and a run of copies share: the output files,
// the console lines of a series and the verification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/words.hpp"
#include "run/record_file.hpp"
#include "status/expected.hpp"

namespace corvane {

// "Expansion length is considered:" and the empty line after it.
void show_expansion_length(std::int32_t length);

// The rule of one file per name for a run, checked before it writes a byte:
// standard output and standard error where they are regular files,
// "corvane.dat", "pi.tst" and "pi.out" must be distinct files (the console's
// two streams may be one).  Of two that are one, the run cannot use the
// later in that order, and fails with its status; a standard stream among
// them gets nothing more, so that every file stays as it was.  A file not
// there yet is no obstacle.
expected<void> check_distinct_files();

struct output_files {
  record_file timing;  // "pi.tst"
  record_file result;  // "pi.out"
};

// Opens "pi.tst", then "pi.out"; a failure, before any computing, carries
// the reason for standard error.
expected<output_files> open_output_files();

// "pi.out" as it stands on the disk, for its verdict; a file that cannot be
// read back is the run's "Write error.".
expected<std::string> read_result_back(const record_file& result_file);

}  // namespace corvane
