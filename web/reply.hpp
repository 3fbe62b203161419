// The answers of the module's entry points: one JSON object each, built
// from the texts and numbers the program's own code produced, and held
// until the next call so that the script can read it from linear memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/json_text.hpp"

namespace corvane::web {

class reply {
 public:
  reply& text(std::string_view key, std::string_view value);
  reply& number(std::string_view key, double value);
  reply& flag(std::string_view key, bool value);
  // A value that is JSON already (an array, an object).
  reply& raw(std::string_view key, std::string_view json);

  // Keeps the object as the answer to hand over and returns its first byte.
  const char* hand_over();

 private:
  void key(std::string_view name);
  std::string json_ = "{";
};

// Keeps `text` as the answer to hand over and returns its first byte.
const char* hand_over(std::string text);


}  // namespace corvane::web

// The size in bytes of the last answer handed over.
extern "C" std::uint32_t corvane_reply_size();
