// The test build's stand-in for run/copy_hooks.cpp: linked ahead of
// corvane_run, it is the one the copies call.
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "run/copy_hooks.hpp"

namespace corvane {
namespace {

// The whole text as a number; nothing for any other text.
std::optional<std::int32_t> whole_number(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// CORVANE_TEST_CHANGE_COPY=K:VALUE:W changes word W (1..n) of VALUE (5, 239
// or pi) in copy K.  A setting of any other form changes nothing.
void after_copy_value(std::int32_t copy, const char* value, word* words, std::int32_t n) {
  const char* setting = std::getenv("CORVANE_TEST_CHANGE_COPY");
  if (!setting) return;
  const std::string_view text = setting;
  const std::size_t first = text.find(':'), second = text.rfind(':');
  if (first == std::string_view::npos || second == first) return;
  const auto k = whole_number(text.substr(0, first)), w = whole_number(text.substr(second + 1));
  if (k == copy && text.substr(first + 1, second - first - 1) == value && w && *w >= 1 && *w <= n) words[*w] ^= 1;
}

}  // namespace corvane
