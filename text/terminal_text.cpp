/*
 * Copies text one UTF-8 character at a time with substitutes for unwanted ones, the public
 * functions differing only in the control_rule they pass.
 */
#include "text/terminal_text.hpp"

#include "text/utf8.hpp"

namespace corvane {
namespace {

// Tests code points, not bytes: a C1 control arrives as two bytes, and 0x80 to 0x9F also occur
// inside ordinary characters.
bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool bidi_control(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// What stands for a control character; a tab may stay.
struct control_rule {
  std::string_view instead;
  bool tab_stays;
};

std::string shown_text(std::string_view text, control_rule rule) {
  auto replaced_control = [&](char32_t c) { return control(c) && !(c == '\t' && rule.tab_stays); };
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character c = utf8_character_at(text, i, utf8_policy::replacement_per_subpart);
    // An ill-formed sequence has code_point U+FFFD, which neither control test catches, so without
    // well_formed its raw bytes would be copied.
    if (!c.well_formed || bidi_control(c.code_point))
      shown += utf8_replacement;
    else if (replaced_control(c.code_point))
      shown += rule.instead;
    else
      shown.append(text.substr(i, c.length));
    i += c.length;
  }
  return shown;
}

}  // namespace

std::string terminal_text(std::string_view text) { return shown_text(text, {utf8_replacement, true}); }

std::string table_cell_text(std::string_view text) { return shown_text(text, {utf8_replacement, false}); }

std::string control_free_text(std::string_view text) { return shown_text(text, {" ", false}); }

}  // namespace corvane
