#include "report/drawn_width.hpp"

#include "report/display_width.hpp"
#include "text/utf8.hpp"

namespace corvane {
namespace {

// The classes' widths: the blank, the narrow letters and the punctuation
// of the like width (DejaVu Sans' widest of them, 'r', is 0.41 em); the
// other lowercase letters and the digits (0.64); the other capitals and
// 'w' (0.82); 'M', 'W', 'm' and the rest of ASCII's signs ('@' is 1.0); any
// other letter of one column ('Œ' is 1.07); one of two columns, as an
// ideograph (1.0) or an emoji of a colour face (1.25).
constexpr std::string_view narrow_ascii = " .,:;'!|()[]-/fijlrtIJ";
constexpr double narrow_em = 0.45, lowercase_em = 0.65, capital_em = 0.85, widest_ascii_em = 1.0;
constexpr double other_em = 1.1, double_width_em = 1.3;

double ascii_em(char c) {
  if (narrow_ascii.find(c) != std::string_view::npos) return narrow_em;
  if (c == 'm') return widest_ascii_em;
  if ((c >= 'a' && c <= 'z' && c != 'w') || (c >= '0' && c <= '9')) return lowercase_em;
  if ((c >= 'A' && c <= 'Z' && c != 'M' && c != 'W') || c == 'w') return capital_em;
  return widest_ascii_em;
}

}  // namespace

double code_point_em(char32_t c) {
  if (c < 0x80) return ascii_em(static_cast<char>(c));
  switch (code_point_columns(c)) {
    case 0: return 0;
    case 1: return other_em;
    default: return double_width_em;
  }
}

std::string_view cut_to_drawn_width(std::string_view text, double em) {
  double used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const utf8_character c = utf8_character_at(text, i, utf8_policy::replacement_per_byte);
    const double width = code_point_em(c.code_point);
    if (used + width > em) break;
    used += width;
    i += c.length;
  }
  return text.substr(0, i);
}

double drawn_width(std::string_view text) {
  double em = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character c = utf8_character_at(text, i, utf8_policy::replacement_per_byte);
    em += code_point_em(c.code_point);
    i += c.length;
  }
  return em;
}

}  // namespace corvane
