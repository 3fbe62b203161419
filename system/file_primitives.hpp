// Inside the system layer: the few file calls that each platform's face
// gives (system/posix_files.cpp, system/windows.cpp), beside those of
// system/system.hpp, on which the reads every platform shares are built
// once (system/file_reads.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/system.hpp"

namespace corvane::system {

// Up to size bytes from offset `at`: the count read, 0 at the end of the
// file.  The file position is neither used nor kept: POSIX leaves it,
// Windows moves it.
result<std::size_t> read_at(const file& f, char* buffer, std::size_t size, std::uint64_t at);

// Where the data of a file of `size` bytes ends, as far as the system
// tells: from there to `size` the file is a hole, which reads as NUL bytes
// and is not stored (a sparse file, or what a crash left).  `size` where
// the system tells of no holes.  The file position may move.
std::uint64_t data_end(const file& f, std::uint64_t size);

// The failure of a file that ended before the size it had a moment ago:
// another program cut it meanwhile.
error cut_short();

}  // namespace corvane::system
