// Every reader of UTF-8 in the program against Python's decoder
// (tests/utf8_cases.py): the characters, what stands for bytes that are no
// UTF-8, and the cuts between characters.
#include "text/utf8.hpp"

#include "history/history_name.hpp"
#include "report/display_width.hpp"
#include "report/environment_name.hpp"
#include "text/terminal_text.hpp"
#include "web/json_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace corvane {
namespace {

// A unit is a code point, or minus the length of the bytes that one U+FFFD
// stands for.
struct oracle_case {
  const char* hex;
  std::vector<long> per_subpart, per_byte;

  std::string bytes() const {
    std::string out;
    for (const char* at = hex; at[0] != '\0'; at += 2) out += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
    return out;
  }
};

const oracle_case oracle[] = {
#include "tests/utf8_cases.inc"
};

std::size_t length_of(long unit) {
  return unit < 0 ? static_cast<std::size_t>(-unit) : unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit < 0x10000 ? 3 : 4;
}

// The units the decoder reads, in the oracle's form.
std::vector<long> units_of(std::string_view text, utf8_policy policy) {
  std::vector<long> units;
  for (std::size_t at = 0; at < text.size();) {
    const utf8_character c = utf8_character_at(text, at, policy);
    EXPECT_TRUE(c.well_formed || c.code_point == 0xFFFD);
    units.push_back(c.well_formed ? static_cast<long>(c.code_point) : -static_cast<long>(c.length));
    at += c.length;
  }
  return units;
}

TEST(Utf8Test, ReadsAsPythonDoesUnderEitherPolicy) {
  for (const oracle_case& c : oracle) {
    SCOPED_TRACE(c.hex);
    const std::string text = c.bytes();
    EXPECT_EQ(units_of(text, utf8_policy::replacement_per_subpart), c.per_subpart);
    EXPECT_EQ(units_of(text, utf8_policy::replacement_per_byte), c.per_byte);
    // Nothing past the end is read: the text alone, in a buffer of its own size.
    const std::vector<char> alone(text.begin(), text.end());
    EXPECT_EQ(units_of({alone.data(), alone.size()}, utf8_policy::replacement_per_subpart), c.per_subpart);
  }
}

// The readers' own rules over the oracle's units: the terminal shows one
// U+FFFD a part and each harmful character as one; JSON escapes one a byte;
// a column a byte that is no UTF-8.
TEST(Utf8Test, EachReaderReplacesByItsPolicy) {
  const std::string fffd(utf8_replacement);
  for (const oracle_case& c : oracle) {
    SCOPED_TRACE(c.hex);
    const std::string text = c.bytes();
    std::string shown, control_free;
    std::size_t at = 0;
    for (const long unit : c.per_subpart) {
      const std::string bytes = text.substr(at, length_of(unit));
      const bool control = unit >= 0 && (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F));
      const bool bidi = (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
      shown += unit < 0 || bidi || (control && unit != '\t') ? fffd : bytes;
      control_free += control ? " " : unit < 0 || bidi ? fffd : bytes;
      at += bytes.size();
    }
    EXPECT_EQ(terminal_text(text), shown);
    EXPECT_EQ(control_free_text(text), control_free);

    std::string json = "\"";
    std::size_t columns = 0;
    at = 0;
    for (const long unit : c.per_byte) {
      if (unit < 0x20 || unit == 0x7F) {  // a replacement too
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit < 0 ? 0xFFFD : unit));
        json += escape;
      } else {
        if (unit == '"' || unit == '\\') json += '\\';
        json += text.substr(at, length_of(unit));
      }
      columns += unit < 0 ? 1 : static_cast<std::size_t>(code_point_columns(static_cast<char32_t>(unit)));
      at += length_of(unit);
    }
    EXPECT_EQ(web::json_string(text), json + "\"");
    EXPECT_EQ(display_width(text), columns);
  }
}

TEST(Utf8Test, ACutFallsAtTheLastCharacterBoundaryThatFits) {
  for (const oracle_case& c : oracle) {
    const std::string text = c.bytes();
    std::vector<std::size_t> boundaries = {0};
    for (const long unit : c.per_subpart) boundaries.push_back(boundaries.back() + length_of(unit));
    for (std::size_t bytes = 0; bytes <= text.size() + 1; ++bytes) {
      std::size_t expected = 0;
      for (const std::size_t b : boundaries)
        if (b <= bytes) expected = b;
      ASSERT_EQ(utf8_cut(text, bytes), expected) << c.hex << " in " << bytes;
    }
  }
}

// A name in the bytes of a history, a unit each, as a run of copies marks it.
std::string marked(const std::string& name, int copies) {
  history_name single;
  single.units.clear();
  for (const char c : name) single.units += static_cast<char16_t>(static_cast<unsigned char>(c));
  single.units.resize(50, u' ');
  const history_name rate = rate_name(single, copies);
  std::string field;
  for (const char16_t u : without_trailing_blanks(rate.units)) field += static_cast<char>(u);
  return field;
}

// The cuts of the program: a name that must make room for the rate marker,
// and an environment's name in the 50 bytes of the name field.  A byte of a
// code page that looks like a continuation byte is no part of the
// character before it.
TEST(Utf8Test, NamesAreCutBetweenCharacters) {
  const std::string x37(37, 'x'), euro = "\xE2\x82\xAC", rocket = "\xF0\x9F\x9A\x80";
  struct row {
    std::string name, field;
  };
  const row rows[] = {
      {x37 + "a" + euro, x37 + "a [2 copies]"},            // 39 bytes fit before the marker
      {x37 + "aa" + euro, x37 + "aa [2 copies]"},
      {x37.substr(1) + euro + "a", x37.substr(1) + euro + " [2 copies]"},
      {x37.substr(1) + rocket, x37.substr(1) + " [2 copies]"},
      {x37.substr(2) + rocket + "a", x37.substr(2) + rocket + " [2 copies]"},
      {x37 + "af\x82", x37 + "af [2 copies]"},                // CP850's "af\xe9" keeps its "f"
      {x37 + "\xC3\xA9\x82", x37 + "\xC3\xA9 [2 copies]"},      // a stray byte after a character
      {x37 + "\xE2\x82" "ab", x37 + "\xE2\x82 [2 copies]"},  // a cut sequence stays as it is
  };
  for (const row& r : rows) EXPECT_EQ(marked(r.name, 2), r.field) << testing::PrintToString(r.name);

  struct environment_row {
    std::string processor, compiler, name;
  };
  std::string euros, rockets, replacements;
  for (int i = 0; i < 20; ++i) euros += euro, rockets += rocket, replacements += "\xFF";
  const std::string fffd(utf8_replacement);
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const environment_row environments[] = {
      {euros, "gcc", "gcc @ " + times(euro, 14)},           // 48 bytes
      {rockets, "gcc1", "gcc1 @ " + times(rocket, 10)},     // 47 bytes
      {replacements, "gcc", "gcc @ " + times(fffd, 14)},
  };
  for (const environment_row& e : environments)
    EXPECT_EQ(environment_name({"", e.processor, 0, 0}, e.compiler), e.name) << e.name;
}

}  // namespace
}  // namespace corvane
