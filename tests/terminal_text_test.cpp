/*
 * Checks how arbitrary bytes are turned into text for a terminal, by tables of exact cases and by
 * random strings. The tables pin what terminal_text, table_cell_text, control_free_text and
 * message_line return. The random tests judge results with decode, encoded and harmful, which are
 * defined here and call none of the functions under test. Input that is valid UTF-8 gets the
 * stricter check, since its result can be foretold character by character; other bytes must still
 * come out as valid UTF-8 without harmful characters.
 */
#include "text/terminal_text.hpp"

#include "text/console.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace corvane {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8. It is three bytes long, so a replaced control byte makes the text longer.
const std::string fffd = "\xEF\xBF\xBD";

TEST(TerminalTextTest, ControlsBecomeReplacementCharacters) {
  struct row {
    std::string text, shown;
  };
  // Literals are split where a hex digit follows an escape: "\x9B1m" would take the 1 into the
  // escape. The s suffix keeps the bytes after an embedded NUL, which a plain literal would lose
  // on conversion to std::string.
  const row rows[] = {
      {"My desk PC", "My desk PC"},
      {"Tab\tstays", "Tab\tstays"},
      {"\x1b[2J", fffd + "[2J"},
      {"\x1b]0;title\x07", fffd + "]0;title" + fffd},
      {"NUL\0in"s, "NUL" + fffd + "in"},
      {"Mac\rline", "Mac" + fffd + "line"},
      {"\x1f\x7f~", fffd + fffd + "~"},                              // DEL too; '~' before it stays
      {"CSI \xC2\x9B" "1m", "CSI " + fffd + "1m"},                 // C1 in UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", fffd + fffd + "\xC2\xA0"},       // U+0080, U+009F; U+00A0 stays
      {"B\xC3\xBCro \xF0\x9F\x9A\x80", "B\xC3\xBCro \xF0\x9F\x9A\x80"},
      {"\xC2", fffd},
  };
  for (const row& r : rows) EXPECT_EQ(terminal_text(r.text), r.shown) << testing::PrintToString(r.text);
}

// A terminal would take a raw 0x9B as CSI and a bidi control would turn the
// rest of the line around; bytes of a code page are no UTF-8 either.
TEST(TerminalTextTest, BytesThatAreNoUtf8AndBidiControlsBecomeReplacementCharacters) {
  struct row {
    std::string text, shown;
  };
  // A sequence that starts well and is cut short gives one U+FFFD, but a byte that cannot follow
  // its lead is counted apart. So E2 82 before x gives one, while ED A0 80 gives three: A0 may not
  // follow ED, which leaves ED and two lone continuation bytes.
  const row rows[] = {
      {"8-bit CSI \x9B" "2J", "8-bit CSI " + fffd + "2J"},
      {"cp1252 B\xFCro \x80", "cp1252 B" + fffd + "ro " + fffd},
      {"\xE2\x80\xAA\xE2\x80\xAE" "evil", fffd + fffd + "evil"},            // U+202A, U+202E
      {"\xE2\x81\xA6x\xE2\x81\xA9", fffd + "x" + fffd},                      // U+2066, U+2069
      {"\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xE2\x80\x8F",      // neighbours stay: U+2029,
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xE2\x80\x8F"},     // U+202F, U+2065, U+206A, U+200F
      {"\xC0\xAF\xE0\x80\xAF", fffd + fffd + fffd + fffd + fffd},         // overlong '/': no lead, then a bad second byte
      {"\xED\xA0\x80", fffd + fffd + fffd},                                 // a surrogate half
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},                      // beyond U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                             // U+10FFFF itself
      {"\xE2\x82" "x", fffd + "x"},                                         // a cut sequence is one U+FFFD
      {"\xF0\x9F\x9A", fffd},                                               // cut at the end
      {"\xE2\x82\xE2\x82\xAC", fffd + "\xE2\x82\xAC"},                     // the next lead starts anew
      {"\x80\xBF", fffd + fffd},                                            // lone continuation bytes
      {"\xF8\x88\x80\x80\x80\xFF", fffd + fffd + fffd + fffd + fffd + fffd},
  };
  for (const row& r : rows) EXPECT_EQ(terminal_text(r.text), r.shown) << testing::PrintToString(r.text);
}

// An oracle of its own: decodes by the bit patterns and the ranges of
// RFC 3629, not by the bounds of the second byte.
std::optional<std::vector<char32_t>> decode(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The length comes from the lead's top bits: 0xE2 >> 4 is 14, so three bytes. A continuation
    // byte such as 0x80, or 0xF8 and above, matches no pattern and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Refusing a cut sequence here also keeps s[i + k] below within the text.
    if (n == 0 || i + n > s.size()) return std::nullopt;
    // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. ASCII is
    // taken whole, since 0xFF >> 2 would drop bit 6 and turn 0x41 into 0x01.
    char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t >> 6) != 2) return std::nullopt;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      c = (c << 6) | (t & 0x3F);
    }
    // Indexed by sequence length, the smallest code point that needs it. C0 AF decodes to 0x2F,
    // below 0x80, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += n;
  }
  return out;
}

// The inverse of decode for one code point: U+03A9 gives CE A9. It does not check for surrogates
// or the upper limit, so pass it only what decode has accepted.
std::string encoded(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000)
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// Tab does not count as harmful, because terminal_text keeps it; tests of the other two functions
// must check for tabs themselves.
bool harmful(char32_t c) {
  return (c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

TEST(TerminalTextTest, AnyBytesComeOutAsHarmlessUtf8AndHarmlessUtf8StaysAsItIs) {
  // A fixed seed repeats the same strings in every run, so a failing round can be reproduced.
  std::mt19937 random(2026);
  // Bytes drawn so that lead bytes, continuation bytes and the edges of the
  // ranges come often.
  const unsigned char pool[] = {0x00, 0x09, 0x1B, 0x41, 0x7E, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA9, 0xAA,
                                0xAE, 0xAF, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4,
                                0xF5, 0xFF, 0x81, 0xA6, 0xA5};
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 11, so empty text is covered too.
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(pool[random() % sizeof pool]);
    const std::string shown = terminal_text(text);
    const auto decoded = decode(shown);
    ASSERT_TRUE(decoded) << testing::PrintToString(text);
    for (const char32_t c : *decoded) ASSERT_FALSE(harmful(c)) << testing::PrintToString(text);
    if (const auto original = decode(text)) {
      bool clean = true;
      for (const char32_t c : *original) clean = clean && !harmful(c);
      if (clean) {
        ASSERT_EQ(shown, text);
      }
      // Characters are counted, not bytes: ESC grows from one byte to three yet stays one
      // character.
      ASSERT_EQ(decode(shown)->size(), original->size()) << "one U+FFFD a harmful character";
    }
    // A second pass must change nothing, so text that was already converted may be converted
    // again.
    ASSERT_EQ(terminal_text(shown), shown);
  }
}

// A table cell keeps its columns and a file for the terminal keeps no
// control at all; both differ from terminal_text only in the controls.
TEST(TerminalTextTest, TableCellsAndControlFreeTextDifferOnlyInTheirControls) {
  struct row {
    std::string text, cell, control_free;
  };
  // C2 9B is one character and becomes a single space in control-free text, but a lone 9B is
  // invalid UTF-8 and becomes U+FFFD in both columns.
  const row rows[] = {
      {"Old Xeon", "Old Xeon", "Old Xeon"},
      {"Tab\there", "Tab" + fffd + "here", "Tab here"},
      {"\x1b]0;pwned\x07\x1b[31mred", fffd + "]0;pwned" + fffd + fffd + "[31mred", " ]0;pwned  [31mred"},
      {"NUL\0\x7f" "DEL"s, "NUL" + fffd + fffd + "DEL", "NUL  DEL"},
      {"C1 \xC2\x9B", "C1 " + fffd, "C1  "},
      {"cp1252 \x9B \xFC", "cp1252 " + fffd + " " + fffd, "cp1252 " + fffd + " " + fffd},  // no UTF-8: U+FFFD
      {"\xE2\x80\xAE" "evil", fffd + "evil", fffd + "evil"},
      {"\xCE\xA9mega", "\xCE\xA9mega", "\xCE\xA9mega"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.text));
    EXPECT_EQ(table_cell_text(r.text), r.cell);
    EXPECT_EQ(control_free_text(r.text), r.control_free);
  }

  std::mt19937 random(32);
  const unsigned char pool[] = {0x00, 0x09, 0x0A, 0x1B, 0x20, 0x41, 0x7F, 0x80, 0x9B, 0x9F, 0xA0,
                                0xAE, 0xBF, 0xC2, 0xCE, 0xE2, 0xED, 0xF0, 0xF4, 0xFF, 0x81, 0xA6};
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(pool[random() % sizeof pool]);
    const std::string cell = table_cell_text(text), control_free = control_free_text(text);
    for (const std::string& shown : {cell, control_free}) {
      const auto decoded = decode(shown);
      ASSERT_TRUE(decoded) << testing::PrintToString(text);
      for (const char32_t c : *decoded) ASSERT_FALSE(harmful(c) || c == '\t') << testing::PrintToString(text);
    }
    // Valid UTF-8, shown code point by code point.
    if (const auto original = decode(text)) {
      std::string expected_cell, expected_free;
      for (const char32_t c : *original) {
        // Unlike harmful, this counts tab as a control, since neither function keeps it.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const std::string as_is = encoded(c);
        expected_cell += control || harmful(c) ? fffd : as_is;
        // The control test must come first: harmful is also true of ESC, which has to become a
        // space here. Only the bidi controls are left to become U+FFFD.
        expected_free += control ? " " : harmful(c) ? fffd : as_is;
      }
      ASSERT_EQ(cell, expected_cell) << testing::PrintToString(text);
      ASSERT_EQ(control_free, expected_free) << testing::PrintToString(text);
    }
    // Without a tab the cell must equal terminal_text's result, for invalid bytes as well.
    if (text.find('\t') == std::string::npos) {
      ASSERT_EQ(cell, terminal_text(text)) << testing::PrintToString(text);
    }
    ASSERT_EQ(control_free_text(control_free), control_free);
    ASSERT_EQ(table_cell_text(cell), cell);
  }
}

TEST(MessageLineTest, EachLineHasTheProgramsNameAndShowsNamesByTheTerminalRule) {
  struct row {
    std::string text, line;
  };
  // Only the line feed splits the text, and each piece gets the prefix. A carriage return before
  // it is shown as U+FFFD, and empty text still gives one prefixed line.
  const row rows[] = {
      {"cannot read 'old.dat': No such file or directory", "corvane: cannot read 'old.dat': No such file or directory"},
      {"cannot read '\x1b]0;pwned\x07\x1b[31mred': No such file or directory",
       "corvane: cannot read '" + fffd + "]0;pwned" + fffd + fffd + "[31mred': No such file or directory"},
      {"unexpected argument '\xFF\xFE'", "corvane: unexpected argument '" + fffd + fffd + "'"},
      {"cannot write '\xE2\x80\xAEgvs.exe'", "corvane: cannot write '" + fffd + "gvs.exe'"},
      {"cannot write '\xCE\xA9.svg'", "corvane: cannot write '\xCE\xA9.svg'"},
      {"cannot append\nwhat stays", "corvane: cannot append\ncorvane: what stays"},
      {"a\r\nb", "corvane: a" + fffd + "\ncorvane: b"},
      {"", "corvane: "},
  };
  for (const row& r : rows) EXPECT_EQ(message_line(r.text), r.line) << testing::PrintToString(r.text);
}

}  // namespace
}  // namespace corvane
