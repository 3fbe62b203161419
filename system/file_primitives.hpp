// Inside the system layer: the few file calls that each platform's face
// gives (system/posix.cpp, system/windows.cpp), beside those of
// system/system.hpp, on which the reads every platform shares are built
// once (system/file_reads.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/system.hpp"

namespace corvane::system {

// Up to size bytes from offset `at`: the count read, 0 at the end of the
// file, -1 on a read error, whose reason it keeps for last_error.  The file
// position is neither used nor kept: POSIX leaves it, Windows moves it.
std::ptrdiff_t read_at(const file& f, char* buffer, std::size_t size, std::uint64_t at);

// Keeps, as the reason of the last failure, that a file ended before the
// size it had a moment ago: another program cut it meanwhile.
void keep_cut_short_reason();

}  // namespace corvane::system
