/*
 * Measures and cuts UTF-8 text in terminal columns by decoding it one character at a time and
 * looking each code point up in a range table.
 */
#include "report/display_width.hpp"

#include <algorithm>
#include <iterator>

#include "text/utf8.hpp"

namespace corvane {
namespace {

struct width_range {
  char32_t first, last;
  int columns;
};

// The binary search needs these ranges sorted by first and free of overlaps.
constexpr width_range ranges[] = {
#include "report/display_width_table.inc"
};

}  // namespace

int code_point_columns(char32_t c) {
  const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                      [](char32_t value, const width_range& r) { return value < r.first; });
  // The range before the found one is the last that starts at or below c, so it alone can hold c;
  // gaps count as one column.
  if (after == std::begin(ranges)) return 1;
  const width_range& r = *std::prev(after);
  return c <= r.last ? r.columns : 1;
}

std::string_view cut_to_width(std::string_view text, std::size_t columns) {
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    const utf8_character c = utf8_character_at(text, i, utf8_policy::replacement_per_byte);
    const auto width = static_cast<std::size_t>(code_point_columns(c.code_point));
    // Two wide characters in three columns keep only the first, as 2 + 2 exceeds 3.
    if (used + width > columns) break;
    used += width;
    i += c.length;
  }
  return text.substr(0, i);
}

std::size_t display_width(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character c = utf8_character_at(text, i, utf8_policy::replacement_per_byte);
    columns += static_cast<std::size_t>(code_point_columns(c.code_point));
    i += c.length;
  }
  return columns;
}

}  // namespace corvane
