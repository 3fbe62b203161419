#include "report/display_width.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvane {
namespace {

struct width_range {
  char32_t first, last;
  int columns;
};

constexpr width_range ranges[] = {
#include "report/display_width_table.inc"
};

}  // namespace

int code_point_columns(char32_t c) {
  const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                      [](char32_t value, const width_range& r) { return value < r.first; });
  if (after == std::begin(ranges)) return 1;
  const width_range& r = *std::prev(after);
  return c <= r.last ? r.columns : 1;
}

namespace {

// The code point at text[i] and its length; a byte that starts no sequence
// is a code point of its own (U+FFFD).
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = lead & (0x3F >> (length - 1));
  bool whole = length > 1 && i + length <= text.size();
  for (std::size_t k = 1; whole && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    whole = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  if (!whole) return {lead < 0x80 ? char32_t{lead} : char32_t{0xFFFD}, 1};
  return {c, length};
}

}  // namespace

std::string_view cut_to_width(std::string_view text, std::size_t columns) {
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    const auto [c, length] = code_point_at(text, i);
    const auto width = static_cast<std::size_t>(code_point_columns(c));
    if (used + width > columns) break;
    used += width;
    i += length;
  }
  return text.substr(0, i);
}

std::size_t display_width(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, length] = code_point_at(text, i);
    columns += static_cast<std::size_t>(code_point_columns(c));
    i += length;
  }
  return columns;
}

}  // namespace corvane
