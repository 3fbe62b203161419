// The marker that names a result of copies: " [N copies]" at the end of the
// name field, written and read here alone, for the history (in its code
// units) and for the report (in UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// " [N copies]".
std::u16string rate_marker(std::int32_t copies);

// The width of a marker whose count has `digits` digits.
std::size_t rate_marker_width(std::size_t digits);

// A marker of `digits` digits, each digit written as '#'.
std::u16string rate_marker_pattern(std::size_t digits);

// A name that ends in a marker: the name before it, and the count's digits
// (one or more, as many as the name holds).
template <class Char>
struct marked_name {
  std::basic_string_view<Char> name;
  std::basic_string_view<Char> digits;
};

// The name split at the marker it ends in, or nothing when it ends in none.
std::optional<marked_name<char16_t>> split_rate_marker(std::u16string_view name);
std::optional<marked_name<char>> split_rate_marker(std::string_view name);

}  // namespace corvane
