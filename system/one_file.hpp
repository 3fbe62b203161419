// The rule of one file per name: no two files of a command may be one file
// on the disk, or writing one would overwrite or grow the other.  It is
// checked before any byte is written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/system.hpp"

namespace corvane::system {

struct named_file {
  std::string name;                       // as the user knows it: "pi.out", "standard output", a path
  std::optional<file_identity> identity;  // nothing when it is no regular file, or not there yet
  int sharing = 0;                        // files of one nonzero sharing may be one file
  std::string unknown_because = {};       // the system's reason, where its identity told nothing
};

// The first two files, in the list's order, that are one file and may not
// be: their places, the earlier first.
std::optional<std::pair<std::size_t, std::size_t>> first_shared_file(const std::vector<named_file>& files);

// The first file of `files` that is one with files[place] and may not be.
std::optional<std::size_t> first_shared_with(const std::vector<named_file>& files, std::size_t place);

// Whether the system told nothing of the file's identity, though it is there.
bool told_nothing(const named_file& f);

// Standard output and standard error, as regular files, which the console
// may share (corvane > log 2>&1).
std::vector<named_file> standard_streams();

// The standard streams that are one file with a file of `files` other than
// the streams themselves: a line written to one would change that file.
std::vector<stream> streams_sharing(const std::vector<named_file>& files);

}  // namespace corvane::system
