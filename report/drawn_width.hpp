// The width that text takes drawn in the chart's sans-serif faces (DejaVu
// Sans, Arial and their like), in em, at most: each character counts as the
// widest of its class in any of them, so that a line measured so never runs
// past the room it was measured for, whatever face draws it.
#pragma once

#include <string_view>

namespace corvane {

// The em that one code point takes at most.
double code_point_em(char32_t c);

// The em of UTF-8 text; a byte that starts no well-formed sequence counts
// as the U+FFFD that stands for it.
double drawn_width(std::string_view text);

// The longest start of UTF-8 text that takes at most `em`, cut between
// characters; the marks of no width after its last character stay with it.
std::string_view cut_to_drawn_width(std::string_view text, double em);

}  // namespace corvane
