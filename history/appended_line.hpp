// The form of the line a run appends to a history: in the file's encoding,
// with the file's line end, and on a line of its own, so that the file stays
// one text whatever tool wrote it or whatever a crash left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "history/history_name.hpp"

namespace corvane {

// The name in full 50 units and the ASCII tail, with the file's line end,
// in the file's encoding.
std::string encoded_line(const history_name& name, std::string_view tail);

// The name alone on a line, without its padding, with the file's line end,
// in the file's encoding: written after the part of a failed append that
// cannot be cut back, so that the last line names the environment again.
std::string encoded_name_line(const history_name& name);

// What must come before the new line in a file of `file_size` bytes that
// ends in `last` (its last tail_bytes_needed bytes, or all of a shorter
// file): a zero byte that completes a torn UTF-16 unit, then a line end
// unless the file ends with one or holds no text.
std::string separator_before_append(const history_name& name, std::string_view last, std::uint64_t file_size);

// Enough of the file's end for each case above: a file that holds only the
// UTF-8 mark (3 bytes), or a UTF-16 line end and a torn unit after it.
inline constexpr std::size_t tail_bytes_needed = 4;

}  // namespace corvane
