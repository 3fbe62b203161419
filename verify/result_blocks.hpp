// A value of "pi.out": its prefix, then its words as groups of four digits,
// 25 groups a line, each further line indented by the prefix's width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/word.hpp"

namespace corvane {

// The block of words[1..count], each line ending in a line feed.  A word
// outside 0..9999 shows as "****".
std::string digit_block(std::string_view prefix, const word* words, std::int32_t count);

}  // namespace corvane
