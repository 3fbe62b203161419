// The page's answers are JSON that its script parses: every history's bytes
// must give a literal that parses, with well-formed UTF-8 kept as it is.
#include "web/json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane::web {
namespace {

struct json_case {
  const char* what;
  std::string text;
  std::string literal;
};

TEST(JsonTextTest, EscapesWhatJsonNeedsAndReplacesBytesThatAreNoUtf8) {
  const json_case cases[] = {
      {"empty", "", R"("")"},
      {"quote and back slash", R"(a"b\c)", R"("a\"b\\c")"},
      {"control characters and DEL", "\n\t\x01\x1f\x7f", R"("\u000a\u0009\u0001\u001f\u007f")"},
      {"a NUL inside", std::string("a\0b", 3), R"("a\u0000b")"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80\""},
      {"a lone continuation byte", "\x80", R"("\ufffd")"},
      {"a CP850 name", "Caf\x82", R"("Caf\ufffd")"},
      {"an overlong slash", "\xC0\xAF", R"("\ufffd\ufffd")"},
      {"an overlong three-byte form", "\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},
      {"a surrogate in CESU-8", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"a four-byte form cut short", "\xF0\x9F\x9A", R"("\ufffd\ufffd\ufffd")"},
      {"a three-byte form cut at the end", "a\xE2\x82", R"("a\ufffd\ufffd")"},
      {"a lead byte before ASCII", "\xC3" "a", R"("\ufffda")"},
      {"bytes that never start UTF-8", "\xF5\xFF", R"("\ufffd\ufffd")"},
  };
  for (const json_case& c : cases) EXPECT_EQ(json_string(c.text), c.literal) << c.what;
}

// An independent encoder of every scalar value: each must pass unchanged
// (or as its escape below U+0020 and for DEL, the quote and the back slash),
// and each surrogate, which has no UTF-8 form, must be replaced.
std::string utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000)
    return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
          static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

TEST(JsonTextTest, EveryScalarValuePassesAndEverySurrogateIsReplaced) {
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF && wrong < 5; ++c) {
    const std::string bytes = utf8(c);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const bool escaped = c < 0x20 || c == 0x7F || c == '"' || c == '\\';
    const std::string literal = json_string(bytes);
    if (surrogate) {
      if (literal != R"("\ufffd\ufffd\ufffd")") ++wrong, ADD_FAILURE() << "surrogate U+" << std::hex << static_cast<unsigned>(c);
    } else if (escaped) {
      if (literal.size() < 4 || literal[1] != '\\') ++wrong, ADD_FAILURE() << "not escaped: U+" << std::hex << static_cast<unsigned>(c);
    } else if (literal != "\"" + bytes + "\"") {
      ++wrong, ADD_FAILURE() << "changed: U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

}  // namespace
}  // namespace corvane::web
