/*
 * Builds, measures and splits the copies marker from one pair of constants, so that what is
 * written is also recognised, in char16_t and char names alike.
 */
#include "history/rate_marker.hpp"

namespace corvane {
namespace {

// The marker's text around its count, in ASCII.
constexpr std::string_view opening = " [";
constexpr std::string_view closing = " copies]";

template <class Char>
std::basic_string<Char> widened(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// Works backwards from the end: "gcc [12 copies]" loses the closing text, two digits are counted,
// and the opening before them leaves "gcc" and "12". Both views point into the caller's
// characters, which must outlive them. The count stays text, so a long one can't overflow.
template <class Char>
std::optional<marked_name<Char>> split(std::basic_string_view<Char> name) {
  const std::basic_string<Char> open = widened<Char>(opening), close = widened<Char>(closing);
  if (!name.ends_with(close)) return std::nullopt;
  name.remove_suffix(close.size());
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= Char('0') && name[name.size() - 1 - digits] <= Char('9'))
    ++digits;
  // The size test must precede substr: for "7 copies]" the unsigned subtraction would wrap.
  if (digits == 0 || name.size() < digits + open.size() || name.substr(name.size() - digits - open.size(), open.size()) != open)
    return std::nullopt;
  return marked_name<Char>{name.substr(0, name.size() - digits - open.size()), name.substr(name.size() - digits)};
}

}  // namespace

std::u16string rate_marker(std::int32_t copies) {
  return widened<char16_t>(opening) + widened<char16_t>(std::to_string(copies)) + widened<char16_t>(closing);
}

std::size_t rate_marker_width(std::size_t digits) { return opening.size() + digits + closing.size(); }

std::u16string rate_marker_pattern(std::size_t digits) {
  return widened<char16_t>(opening) + std::u16string(digits, u'#') + widened<char16_t>(closing);
}

std::optional<marked_name<char16_t>> split_rate_marker(std::u16string_view name) { return split(name); }
std::optional<marked_name<char>> split_rate_marker(std::string_view name) { return split(name); }

}  // namespace corvane
