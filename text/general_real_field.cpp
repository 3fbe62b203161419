#include "text/general_real_field.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/decimal_conversion.hpp"

namespace corvane {
namespace {

std::string padded_left(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + std::string(text);
}

// Digits, ".", decimals: the magnitude rounded at its last decimal.  A
// value below 1 has a "0" before the point; no decimals end in the point.
std::string fixed_text(binary_value m, int decimals) {
  std::string digits = scaled_digits(m, decimals);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  return digits.insert(digits.size() - decimals, 1, '.');
}

// The magnitude rounded to `digits` significant digits: those digits and
// the power p of the rounded value, 10^p ≤ it < 10^(p+1).
struct significant {
  std::string digits;
  int power;
};

significant rounded_to(binary_value m, int digits) {
  int power = decimal_power(m);
  std::string kept = scaled_digits(m, digits - 1 - power);
  if (static_cast<int>(kept.size()) > digits) {  // 9.99... rounded up to 10.0...
    ++power;
    kept.pop_back();
  }
  return {kept, power};
}

// "0.ddd…E±xx", the value being 0.ddd… × 10^exponent.
std::string exponent_text(std::string_view sign, const significant& s) {
  const int exponent = s.power + 1;
  const int magnitude = std::abs(exponent);
  return std::string(sign) + "0." + s.digits + "E" + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") +
         std::to_string(magnitude);
}

// The fixed form right-aligned in width − 4 characters and followed by four
// blanks; the leading 0 of a value below 1 goes first when room is short.
std::string fixed_field(bool negative, binary_value m, int decimals, int width) {
  std::string text = std::string(negative ? "-" : "") + fixed_text(m, decimals);
  const int room = width - 4;
  const std::size_t digits_start = negative ? 1 : 0;
  if (static_cast<int>(text.size()) > room && text.compare(digits_start, 2, "0.") == 0) text.erase(digits_start, 1);
  if (room < 0 || static_cast<int>(text.size()) > room) return std::string(width, '*');
  return padded_left(text, room) + "    ";
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view blank_trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return text.substr(text.size());  // empty, but still within text
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string general_real_field(float value, int width, int digits) {
  if (width <= 0) return "";
  if (digits <= 0) return std::string(width, '*');
  if (std::isnan(value)) return padded_left("NaN", width);
  const bool negative = value < 0.0f;
  if (std::isinf(value)) {
    const std::string text = negative ? "-Infinity" : "Infinity";
    return padded_left(static_cast<int>(text.size()) <= width ? text : (negative ? "-Inf" : "Inf"), width);
  }
  const binary_value m = binary_of(value);
  if (value == 0.0f) return fixed_field(false, m, digits - 1, width);

  // The power of ten of the value rounded to `digits` digits decides the
  // form, exactly as the margins 10^(s−1)·r ≤ m < 10^s·r, r = 1 − 0.5·10^−d,
  // do on the binary value.
  const significant s = rounded_to(m, digits);
  const int integer_digits = s.power + 1;
  if (integer_digits >= 0 && integer_digits <= digits) return fixed_field(negative, m, digits - integer_digits, width);
  return padded_left(exponent_text(negative ? "-" : "", s), width);
}

std::optional<double> field_value(std::string_view field) {
  field = blank_trimmed(field);
  std::size_t i = 0;
  const bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  std::string digits;  // the significant digits, the point left out
  int exponent = 0;
  for (; i < field.size() && digit(field[i]); ++i) digits += field[i];
  if (i == field.size() || field[i] != '.') return std::nullopt;
  for (++i; i < field.size() && digit(field[i]); ++i, --exponent) digits += field[i];
  if (digits.empty()) return std::nullopt;
  if (i < field.size()) {
    if (field[i] != 'E' || i + 2 >= field.size() || (field[i + 1] != '+' && field[i + 1] != '-')) return std::nullopt;
    const bool down = field[i + 1] == '-';
    long written = 0;  // held below a bound far beyond any double's exponent
    for (i += 2; i < field.size(); ++i) {
      if (!digit(field[i])) return std::nullopt;
      written = std::min(written * 10 + (field[i] - '0'), 100000L);
    }
    exponent += static_cast<int>(down ? -written : written);
  }
  const double magnitude = nearest_double(digits, exponent);
  const bool nonzero = digits.find_first_not_of('0') != std::string::npos;
  if (std::isinf(magnitude) || (magnitude == 0 && nonzero)) return std::nullopt;  // out of range
  return negative ? -magnitude : magnitude;
}

field_form form_of(std::string_view field) {
  const std::size_t point = field.find('.'), exponent = field.find('E');
  if (exponent != std::string_view::npos)  // "1.E+05" still has its one digit
    return {static_cast<std::int8_t>(-std::max<std::size_t>(1, exponent - point - 1))};
  return {static_cast<std::int8_t>(point == std::string_view::npos ? 0 : field.size() - point - 1)};
}

field_form form_for(double value, int digits) {
  if (!std::isfinite(value) || value == 0) return {static_cast<std::int8_t>(digits - 1)};
  const int integer_digits = rounded_to(binary_of(value), digits).power + 1;
  if (integer_digits >= 0 && integer_digits <= digits) return {static_cast<std::int8_t>(digits - integer_digits)};
  return {static_cast<std::int8_t>(-digits)};
}

std::string field_text(double value, field_form form) {
  constexpr int double_digits = 15;
  if (!std::isfinite(value)) return "";
  value += 0.0;  // -0.0 as 0.0
  const std::string sign = std::signbit(value) ? "-" : "";
  const binary_value m = binary_of(value);
  auto exponent_form = [&](int digits) {
    if (value == 0) return "0." + std::string(digits, '0') + "E+00";
    return exponent_text(sign, rounded_to(m, digits));
  };
  if (form.digits < 0) return exponent_form(std::min(-form.digits, double_digits));
  const std::string fixed = fixed_text(m, form.digits);
  const std::size_t first = fixed.find_first_of("123456789");
  const std::size_t significant = first == std::string::npos ? 0 : fixed.size() - first - (fixed.find('.') > first);
  if (static_cast<int>(significant) > double_digits) return exponent_form(value_field.digits);
  return sign + fixed;
}

}  // namespace corvane
