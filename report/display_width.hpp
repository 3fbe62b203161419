// The columns that text takes on a terminal: East Asian wide and fullwidth
// characters take two, combining marks, the invisible format characters and
// the Hangul letters that join a syllable none, every other code point one.
// The ranges are generated from the Unicode data (report/width_table.py).
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// The columns of one code point.
int code_point_columns(char32_t c);

// The columns of UTF-8 text; a byte that starts no well-formed sequence
// counts as the one column of the U+FFFD that stands for it.
std::size_t display_width(std::string_view text);

// The longest start of UTF-8 text that takes at most `columns`, cut between
// characters; the marks of no width after its last character stay with it.
std::string_view cut_to_width(std::string_view text, std::size_t columns);

}  // namespace corvane
