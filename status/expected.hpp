// The one way a failure travels up to main: a function that can fail
// returns expected<T>, which holds either its value or the failure, and each
// caller hands a failure on unchanged until main tells it and ends the
// process with its status.  The shape is C++23's std::expected, cut to what
// the program uses.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "status/status.hpp"

namespace corvane {

// Why a run or a command cannot go on.  A failure of the run itself has a
// console message, shown as a free-form line with the full status on
// standard error after it; a refused command has only a reason.
struct failure {
  status code = status_normal;
  std::string message;  // the free-form console line; empty for a refused command
  std::string reason;   // a message for standard error (text/console.hpp), told first; may be empty
};

// A failure of the run: the console message and, first, the reason.
inline failure run_failure(status code, std::string message, std::string reason = {}) {
  return {code, std::move(message), std::move(reason)};
}

// A command refused with a reason for standard error alone.
inline failure refusal(status code, std::string reason) { return {code, {}, std::move(reason)}; }

// A value of T, or the error E that took its place.  Both convert to it, so
// that a function returns either as it is; T and E are distinct types.
template <typename T, typename E = failure>
class [[nodiscard]] expected {
  static_assert(!std::is_convertible_v<E, T> && !std::is_convertible_v<T, E>, "a value must not pass for an error");

 public:
  expected(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  expected(E error) : held_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return held_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& operator*() & { return std::get<0>(held_); }
  const T& operator*() const& { return std::get<0>(held_); }
  T&& operator*() && { return std::get<0>(std::move(held_)); }
  T* operator->() { return &std::get<0>(held_); }
  const T* operator->() const { return &std::get<0>(held_); }

  const E& error() const& { return std::get<1>(held_); }
  E&& error() && { return std::get<1>(std::move(held_)); }

 private:
  std::variant<T, E> held_;
};

// Success, or the error E.
template <typename E>
class [[nodiscard]] expected<void, E> {
 public:
  expected() = default;
  expected(E error) : error_(std::move(error)) {}

  bool has_value() const { return !error_; }
  explicit operator bool() const { return has_value(); }

  const E& error() const& { return *error_; }
  E&& error() && { return *std::move(error_); }

 private:
  std::optional<E> error_;
};

}  // namespace corvane
