// The blocks of "pi.out", written and read here alone: each value its
// prefix, then its words as groups of four digits, 25 groups a line, each
// further line indented by the prefix's width; one empty line between two
// blocks, and π's block last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/word.hpp"

namespace corvane {

inline constexpr std::string_view arctan5_block_prefix = "ArcTangent(1 / 5)=0.";
inline constexpr std::string_view arctan239_block_prefix = "ArcTangent(1/239)=0.";
inline constexpr std::string_view pi_block_prefix = "Pi=3.";

// What stands between two blocks: the empty line.
inline constexpr std::string_view between_blocks = "\n";

// The digits of a group: a word's.
inline constexpr std::int32_t group_digits = digits_per_word;

// The block of words[1..count], each line ending in a line feed.  A word
// outside 0..9999 shows as "****".
std::string digit_block(std::string_view prefix, const word* words, std::int32_t count);

// The groups of π's block in the content of "pi.out", from its prefix at the
// start of a line to the end of the content, without the line ends and the
// indents ("****" groups included); nothing when no line starts with the prefix.
std::optional<std::string> pi_block_digits(std::string_view content);

}  // namespace corvane
