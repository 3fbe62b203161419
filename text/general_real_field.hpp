// The general real field: a value in a text of fixed width that switches
// between the fixed form (with four trailing blanks) while the value rounds
// to a number of 1 to d integer digits, and the exponent form 0.ddd...E±xx
// otherwise.  Here the field is written, read back, and a value rewritten in
// the form a field was written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A field's width and its count of significant digits.
struct field_kind {
  int width;
  int digits;
};

// A duration in seconds, on the console and in the timing record.
inline constexpr field_kind duration_field{16, 8};
// A benchmark value, on the console and in the history.
inline constexpr field_kind value_field{15, 7};

// The value in exactly `width` characters with `digits` significant digits,
// rounded from its exact binary value to nearest, ties to even; asterisks
// when the form does not fit.
std::string general_real_field(float value, int width, int digits);
inline std::string general_real_field(float value, field_kind kind) {
  return general_real_field(value, kind.width, kind.digits);
}

// A field's text without the blanks around it: a view into `text`, empty
// at its end when it is all blanks.
std::string_view blank_trimmed(std::string_view text);

// The value of a field's text, blanks around it allowed: [-]digits.digits
// with an optional E, sign and digits, and a digit before the exponent.
// Nothing for other text, or a value beyond the range of a double.
std::optional<double> field_value(std::string_view field);

// The form of a field, to write another value as the field was written:
// its decimals in the fixed form, or minus its digits in the exponent form.
struct field_form {
  std::int8_t digits;
};
field_form form_of(std::string_view field);

// The form in which a field of `digits` significant digits writes the
// value: fixed while it rounds to 1 to `digits` integer digits (or to a
// value below 1), else the exponent form.
field_form form_for(double value, int digits);

// The value in that form, without blanks around it, rounded from its exact
// binary value to nearest, ties to even.  -0.0 shows as 0.0; digits beyond
// the 15 that survive a trip through a double are the double's, not the
// field's, so a longer fixed form becomes the exponent form of a value
// field, and an exponent form keeps 15 digits at most; no finite value
// gives "".
std::string field_text(double value, field_form form);

}  // namespace corvane
