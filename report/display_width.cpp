#include "report/display_width.hpp"

#include <algorithm>
#include <iterator>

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

std::size_t display_width(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = lead & (0x3F >> (length - 1));
    bool whole = length > 1 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole) {
      ++columns;
      ++i;
      continue;
    }
    columns += static_cast<std::size_t>(code_point_columns(c));
    i += length;
  }
  return columns;
}

}  // namespace corvane
