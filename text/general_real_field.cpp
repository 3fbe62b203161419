#include "text/general_real_field.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace corvane {
namespace {

std::string padded_left(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + std::string(text);
}

// The fixed form with `decimals` decimals, right-aligned in width − 4
// characters and followed by four blanks.
std::string fixed_field(bool negative, float m, int decimals, int width) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, m, std::chars_format::fixed, decimals);
  std::string text = std::string(negative ? "-" : "") + std::string(buffer, result.ptr);
  if (decimals == 0) text += '.';
  const int room = width - 4;
  const std::size_t digits_start = negative ? 1 : 0;
  if (static_cast<int>(text.size()) > room && text.compare(digits_start, 2, "0.") == 0)
    text.erase(digits_start, 1);  // the leading 0 goes first when room is short
  if (room < 0 || static_cast<int>(text.size()) > room) return std::string(width, '*');
  return padded_left(text, room) + "    ";
}

}  // namespace

std::string general_real_field(float value, int width, int digits) {
  if (width <= 0) return "";
  if (digits <= 0) return std::string(width, '*');
  if (std::isnan(value)) return padded_left("NaN", width);
  const bool negative = value < 0.0f;
  const float m = std::fabs(value);
  if (std::isinf(m)) {
    const std::string text = negative ? "-Infinity" : "Infinity";
    return padded_left(static_cast<int>(text.size()) <= width ? text : (negative ? "-Inf" : "Inf"), width);
  }
  if (m == 0.0f) return fixed_field(false, m, digits - 1, width);

  // m rounded to `digits` significant digits: d.ddd...e±x.  The power of ten
  // of the rounded value decides the form, exactly as the margins
  // 10^(s−1)·(1 − 0.5·10^−d) ≤ m < 10^s·(1 − 0.5·10^−d) do.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, m, std::chars_format::scientific, digits - 1);
  const std::string_view scientific(buffer, result.ptr - buffer);
  const std::size_t e = scientific.find('e');
  const int power = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  const int integer_digits = power + 1;

  if (integer_digits >= 0 && integer_digits <= digits)
    return fixed_field(negative, m, digits - integer_digits, width);

  std::string mantissa;
  for (char c : scientific.substr(0, e))
    if (c != '.') mantissa += c;
  const int exponent = integer_digits;
  const int magnitude = std::abs(exponent);
  std::string text = std::string(negative ? "-" : "") + "0." + mantissa + "E" + (exponent < 0 ? "-" : "+") +
                     (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  return padded_left(text, width);
}

}  // namespace corvane
