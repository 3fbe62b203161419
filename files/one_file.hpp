// The rule of one file per name: no two files of a command may be one file
// on the disk, or writing one would overwrite or grow the other.  It is
// checked before any byte is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/system.hpp"

namespace corvane::files {

using system::file_identity;
using system::stream;

// Whether two identities may be one file: they are equal, or what was told
// of them does not tell them apart.  A file whose identity is not wholly
// told is never taken for another file; nothing told is taken for any file.
bool may_be_one_file(const file_identity& a, const file_identity& b);

struct named_file {
  std::string name;                       // as the user knows it: "pi.out", "standard output", a path
  std::optional<file_identity> identity;  // nothing when it is no regular file, or not there yet
  int sharing = 0;                        // files of one nonzero sharing may be one file
  std::string unknown_because = {};       // the system's reason, where its identity told nothing
};

// Files taken one at a time, each checked against those before it as it
// comes: the identities told so far are kept in order, so that n files
// take n log n steps, not a comparison of every two.
class one_file_set {
 public:
  // Takes f as the next file: the place of the first earlier file that is
  // one with it and may not be; nothing when there is none.
  std::optional<std::size_t> add(const named_file& f);

 private:
  // The first file of a kind, and the first after it of another sharing:
  // of the two, the first that a later file of any sharing may not share.
  struct firsts {
    std::size_t place;
    int sharing;
    std::optional<std::size_t> other_sharing = {};
    std::optional<std::size_t> refused_to(int later_sharing) const;
  };
  static void take(std::optional<firsts>& kind, std::size_t place, int sharing);

  std::size_t count_ = 0;
  std::optional<firsts> any_, told_nothing_;                            // of every file with an identity
  std::map<std::uint64_t, std::optional<firsts>> by_index_, index_only_;  // told an index, alone or with a volume
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::optional<firsts>> whole_;  // by volume and index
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

}  // namespace corvane::files
