// The test build's stand-in for run/copy_hooks.cpp: linked ahead of
// corvane_run, it is the one the copies call.
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "run/copy_hooks.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

// The whole text as a number; nothing for any other text.
std::optional<std::int32_t> whole_number(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The milliseconds of a "K:MS" setting for copy `copy`; nothing for
// another copy or a setting of another form.
std::optional<std::int32_t> milliseconds_for(const char* name, std::int32_t copy) {
  const char* setting = std::getenv(name);
  if (!setting) return std::nullopt;
  const std::string_view text = setting;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || whole_number(text.substr(0, colon)) != copy) return std::nullopt;
  const auto ms = whole_number(text.substr(colon + 1));
  if (!ms || *ms < 0 || *ms > 60000) return std::nullopt;
  return ms;
}

// Computes for `ms` milliseconds of this thread's processor time, however
// long the machine takes to give them.
void compute_for(std::int32_t ms) {
  const auto used = [] { return system::thread_cpu_seconds().value_or(0); };
  const double until = used() + ms / 1000.0;
  const auto wall_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  volatile std::uint32_t sink = 0;
  while (system::thread_cpu_seconds() ? used() < until : std::chrono::steady_clock::now() < wall_until)
    for (int i = 0; i < 100000; ++i) sink = sink + static_cast<std::uint32_t>(i);
}

}  // namespace

// After arctan(1/5): CORVANE_TEST_HOLD_COPY=K:MS keeps copy K off its
// processor for MS milliseconds, as a busy machine would;
// CORVANE_TEST_BUSY_COPY=K:MS makes it compute MS milliseconds more, as a
// slower processor would.
//
// CORVANE_TEST_CHANGE_COPY=K:VALUE:W changes word W (1..n) of VALUE (5, 239
// or pi) in copy K.  A setting of any other form changes nothing.
void after_copy_value(std::int32_t copy, const char* value, word* words, std::int32_t n) {
  if (std::string_view(value) == "5") {
    if (const auto ms = milliseconds_for("CORVANE_TEST_HOLD_COPY", copy))
      std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
    if (const auto ms = milliseconds_for("CORVANE_TEST_BUSY_COPY", copy)) compute_for(*ms);
  }
  const char* setting = std::getenv("CORVANE_TEST_CHANGE_COPY");
  if (!setting) return;
  const std::string_view text = setting;
  const std::size_t first = text.find(':'), second = text.rfind(':');
  if (first == std::string_view::npos || second == first) return;
  const auto k = whole_number(text.substr(0, first)), w = whole_number(text.substr(second + 1));
  if (k == copy && text.substr(first + 1, second - first - 1) == value && w && *w >= 1 && *w <= n) words[*w] ^= 1;
}

}  // namespace corvane
