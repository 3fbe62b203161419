// The digit reader on any bytes, read after read until it fails, against a
// line-by-line reading of the same rule.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/count_reader.hpp"

namespace {

using corvane::read_outcome;

// A read that finds a non-blank byte uses up that whole line, even when it fails, so the next
// starts on the following line.
struct reference_reader {
  std::string_view rest;

  static bool blank(char c) { return c == ' ' || c == '\t'; }

  // A CR ends a line only before LF or at the end of input; elsewhere it is data.
  bool line_end_at(std::size_t i) const {
    if (rest[i] == '\n') return true;
    return rest[i] == '\r' && (i + 1 == rest.size() || rest[i + 1] == '\n');
  }

  read_outcome read(std::int32_t& count) {
    std::size_t i = 0;
    while (i < rest.size() && (blank(rest[i]) || line_end_at(i))) ++i;
    if (i == rest.size()) return read_outcome::failed;
    std::size_t end = rest.find('\n', i);
    std::string_view line = rest.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // The skip stopped at a byte that is neither blank nor line end, so line has a first character
    // here.
    if (line[0] == ',' || line[0] == '/') return read_outcome::no_value;
    std::string_view token = line.substr(0, line.find_first_of(" \t,/"));
    // from_chars takes a minus but no plus; the digit check keeps +-5 from reading as -5.
    if (token.starts_with('+')) {
      token.remove_prefix(1);
      if (token.empty() || token[0] < '0' || token[0] > '9') return read_outcome::failed;
    }
    std::int32_t value = 0;
    const auto [ptr, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // 12x stops short of the token's end and 2147483648 overflows; both fail with count untouched.
    if (error != std::errc() || ptr != token.data() + token.size()) return read_outcome::failed;
    count = value;
    return read_outcome::value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  corvane::input_stream in{input};
  reference_reader reference{input};
  std::int32_t count = 64000, expected = 64000;
  for (;;) {
    const read_outcome outcome = corvane::read_count(in, count);
    // Counts are compared after failed and valueless reads too, so both sides must leave them
    // alike.
    if (outcome != reference.read(expected) || count != expected) std::abort();
    if (outcome == read_outcome::failed) return 0;
  }
}
