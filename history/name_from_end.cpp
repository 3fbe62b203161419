#include "history/name_from_end.hpp"

#include <algorithm>
#include <string_view>

namespace corvane {

std::uint64_t named_part_size(std::uint64_t size, std::uint64_t text_size, std::string_view head) {
  const encoding_mark sniffed = sniff_encoding(head);
  // A byte-order mark holds no NUL, so it stays whole; so must the UTF-16
  // unit of the last byte that is no NUL.
  std::uint64_t end = text_size;
  if (is_utf16(sniffed.encoding) && end > sniffed.size && (end - sniffed.size) % 2 != 0) ++end;
  return std::min(end, size);
}

std::optional<history_name> name_from_end(std::uint64_t size, const byte_reader& read,
                                          std::span<const std::size_t> windows) {
  const auto start = read(0, encoding_head_size);
  if (!start) return std::nullopt;
  const encoding_mark sniffed = sniff_encoding(*start);
  const history_encoding encoding = sniffed.encoding;
  const std::size_t mark = sniffed.size;
  const std::size_t unit = is_utf16(encoding) ? 2 : 1;
  const auto unit_at = [&](std::string_view bytes, std::size_t i) -> char16_t {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (encoding == history_encoding::bytes) return byte(i);
    return utf16_unit(byte(i), byte(i + 1), encoding);
  };
  for (const std::size_t window : windows) {
    if (size / 2 <= window + mark) return std::nullopt;  // the whole file costs about as much
    std::uint64_t from = size - window;
    if ((from - mark) % unit != 0) ++from;  // at the start of a unit
    const auto bytes = read(from, static_cast<std::size_t>(size - from));
    if (!bytes || bytes->size() != size - from) return std::nullopt;
    // The first line end whose unit before it is in the window too: the
    // line after it starts there, and that unit tells CR LF.
    for (std::size_t i = unit; i + unit <= bytes->size(); i += unit) {
      if (unit_at(*bytes, i) != u'\n') continue;
      last_line_scanner scanner;
      scanner.resume_after_line_end(encoding, unit_at(*bytes, i - unit) == u'\r');
      scanner.feed(std::string_view(*bytes).substr(i + unit));
      history_name name = scanner.name();
      if (scanner.settled()) return name;
      break;
    }
  }
  return std::nullopt;
}

}  // namespace corvane
