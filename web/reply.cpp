/*
 * Appends members to an open JSON string, then keeps the closed text in one shared buffer, whose
 * address and size come from separate calls.
 */
#include "web/reply.hpp"

#include <cmath>
#include <cstdio>

#include <emscripten/emscripten.h>

namespace corvane::web {
namespace {

std::string handed_over;

}  // namespace

void reply::key(std::string_view name) {
  // Size 1 means only the opening brace is there, so the first member gets no comma.
  if (json_.size() > 1) json_ += ',';
  json_ += json_string(name) + ':';
}

reply& reply::text(std::string_view name, std::string_view value) {
  key(name);
  json_ += json_string(value);
  return *this;
}

reply& reply::number(std::string_view name, double value) {
  key(name);
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) {
    json_ += "null";
    return *this;
  }
  char text[32];
  // Seventeen significant digits let a double read back exactly.
  std::snprintf(text, sizeof text, "%.17g", value);
  json_ += text;
  return *this;
}

reply& reply::flag(std::string_view name, bool value) {
  key(name);
  json_ += value ? "true" : "false";
  return *this;
}

reply& reply::raw(std::string_view name, std::string_view json) {
  key(name);
  json_ += json;
  return *this;
}

const char* hand_over(std::string text) {
  handed_over = std::move(text);
  return handed_over.data();
}

// The brace closes a copy; json_ itself stays open.
const char* reply::hand_over() { return web::hand_over(json_ + "}"); }

}  // namespace corvane::web

extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t corvane_reply_size() {
  return static_cast<std::uint32_t>(corvane::web::handed_over.size());
}
