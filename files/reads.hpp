// The reads of a file that the program's files need, the same on every
// platform: built once on the primitives of system/ (read_at, size_of and
// data_end), each whatever the file position, which it may move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "system/system.hpp"

namespace corvane::files {

// The bytes of a file from byte `at`, `count` of them or fewer at its end.
system::result<std::string> read_range(const system::file& f, std::uint64_t at, std::size_t count);

// Hands the file from byte `at` to its end, or to byte `until` before
// it, to `take`, block by block.
system::result<void> read_from(const system::file& f, std::uint64_t at,
                               const std::function<void(std::string_view)>& take, std::uint64_t until = UINT64_MAX);

// The last up to `count` bytes of a regular file; a file cut short while
// it is read fails.
system::result<std::string> last_bytes(const system::file& f, std::size_t count);

// The size of a regular file without the NUL bytes at its end, read back
// from its end block by block; a hole there that the system tells of
// (SEEK_HOLE) is passed without reading it.
system::result<std::uint64_t> size_without_trailing_nuls(const system::file& f);

}  // namespace corvane::files
