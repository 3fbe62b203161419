// The environment's name of a long history without reading all of it: from
// its first bytes (for the encoding) and a window at its end.  A history
// grows for years, and each run must not read more of it for that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/history_name.hpp"

namespace corvane {

// Bytes of a file: `count` of them from byte `at`, fewer only at its end;
// nothing on a read error.
using byte_reader = std::function<std::optional<std::string>(std::uint64_t at, std::size_t count)>;

// The windows at the end of a file that name_from_end reads, one after the
// other, until one tells the name.
inline constexpr std::size_t end_windows[] = {std::size_t{64} << 10, std::size_t{1} << 20};

// The name of a history file of `size` bytes as last_line_scanner finds it
// over the whole file, read from the first line that starts in a window at
// its end, when one of those lines settles the name.  Nothing when no
// window does, when a window would be half the file or more, or on a read
// error: then the whole file is to be read.
std::optional<history_name> name_from_end(std::uint64_t size, const byte_reader& read,
                                          std::span<const std::size_t> windows = end_windows);

// The first bytes of a history of `size` bytes that tell its name as all
// of it does: all but the NUL units at its end, which are no text, given
// `text_size`, its size without the NUL bytes at its end, and `head`, its
// first encoding_head_size bytes (or all of a shorter file).  So a long
// trail of NULs (a crash's, a sparse file's) is never read.
std::uint64_t named_part_size(std::uint64_t size, std::uint64_t text_size, std::string_view head);

}  // namespace corvane
