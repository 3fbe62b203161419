/*
 * Builds JSON literals one UTF-8 character at a time, and joins them into arrays.
 */
#include "web/json_text.hpp"

#include <cstdio>

#include "text/utf8.hpp"

namespace corvane::web {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const utf8_character character = utf8_character_at(text, at, utf8_policy::replacement_per_byte);
    const char c = text[at];
    if (!character.well_formed) {
      out += "\\ufffd";
    } else if (character.length > 1) {
      out.append(text.substr(at, character.length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escape;
    } else {
      out += c;
    }
    at += character.length;
  }
  return out + "\"";
}

std::string json_strings(const std::vector<std::string>& texts) {
  std::string json = "[";
  // More than the opening bracket means that an element stands there already, as even an empty
  // text adds its two quotes, so a comma comes first.
  for (const std::string& text : texts) json += (json.size() > 1 ? "," : "") + json_string(text);
  return json + "]";
}

}  // namespace corvane::web
