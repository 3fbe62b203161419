/*
 * Writes a value's words as lines of four-digit groups, and reads the groups of π's block back out
 * of a whole file.
 */
#include "verify/result_blocks.hpp"

namespace corvane {

std::string digit_block(std::string_view prefix, const word* words, std::int32_t count) {
  constexpr std::int32_t groups_per_line = 25;
  std::string block;
  block.reserve(static_cast<std::size_t>(count) * 5 + prefix.size() * (count / groups_per_line + 1) + 1);
  for (std::int32_t i = 1; i <= count; ++i) {
    // The words count from 1, so words 1, 26 and 51 begin a line: the first after the prefix, the
    // others after blanks.
    if (i % groups_per_line == 1) {
      if (i > 1) block += '\n';
      block += i == 1 ? std::string(prefix) : std::string(prefix.size(), ' ');
    }
    const word w = words[i];
    if (w < 0 || w > 9999) {
      block += "****";
    } else {
      // The leading zeros belong to the value and keep the groups aligned: 42 gives 0042.
      const char group[4] = {char('0' + w / 1000), char('0' + w / 100 % 10), char('0' + w / 10 % 10),
                             char('0' + w % 10)};
      block.append(group, 4);
    }
  }
  block += '\n';
  return block;
}

std::optional<std::string> pi_block_digits(std::string_view content) {
  std::size_t start = content.starts_with(pi_block_prefix) ? 0 : content.find(std::string("\n").append(pi_block_prefix));
  if (start == std::string_view::npos) return std::nullopt;
  if (start != 0) ++start;
  std::string digits;
  for (const char c : content.substr(start + pi_block_prefix.size()))
    if (c != '\n' && c != ' ') digits += c;
  return digits;
}

}  // namespace corvane
