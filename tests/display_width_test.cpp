#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#if defined(__GLIBC__)
#include <locale.h>
#endif

#include "report/display_width.hpp"

namespace corvane {
namespace {

TEST(DisplayWidthTest, ColumnsOfText) {
  struct row {
    const char* text;
    std::size_t columns;
  };
  const row rows[] = {
      {"", 0},
      {"Desk PC", 7},
      {"\u4E2D\u6587", 4},                      // CJK ideographs
      {"\uFF21\uFF22", 4},                      // fullwidth A B
      {"\uD55C\uAD6D\uC5B4", 6},                // Hangul syllables
      {"\u1100\u1161\u11A8", 2},                // the same syllable from its letters
      {"\u30AB\u30BF\u30AB\u30CA", 8},          // katakana
      {"\uFF76\uFF80\uFF76\uFF85", 4},          // halfwidth katakana
      {"e\u0301", 1},                           // a combining acute
      {"a\u20DD", 1},                           // an enclosing circle
      {"a\u200Bb\u200Dc\uFEFF", 3},             // zero-width space, joiner, byte-order mark
      {"\u00AD", 1},                            // the soft hyphen shows
      {"\U0001F600", 2},                        // an emoji
      {"\U00020000", 2},                        // CJK extension B
      {"\uFFFD", 1},
      {"\xFF", 1},                              // a byte that starts nothing
      {"\xE4\xB8", 2},                          // a cut sequence: a column a byte
      {"\xE4\x41", 2},                          // a lead byte before ASCII
  };
  for (const row& r : rows) EXPECT_EQ(display_width(r.text), r.columns) << r.text;
}

// The C library's own table, from the same Unicode data but built apart:
// every printable code point gets the same width, but where glibc departs
// from the East Asian Width property (the circled numbers on black squares,
// U+3248-U+324F, and the Yijing hexagrams, U+4DC0-U+4DFF, which it makes
// wide) and the code points that it does not know.
TEST(DisplayWidthTest, AgreesWithTheCLibrary) {
#if defined(__GLIBC__)
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no C.UTF-8 locale";
  const locale_t before = uselocale(utf8);
  int compared = 0;
  for (char32_t c = 0xA0; c < 0x40000; ++c) {
    if ((c >= 0x3248 && c <= 0x324F) || (c >= 0x4DC0 && c <= 0x4DFF)) continue;
    const int columns = wcwidth(static_cast<wchar_t>(c));
    if (columns < 0) continue;
    ++compared;
    ASSERT_EQ(code_point_columns(c), columns) << std::hex << static_cast<unsigned>(c);
  }
  uselocale(before);
  freelocale(utf8);
  EXPECT_GT(compared, 100000);
#else
  GTEST_SKIP() << "needs glibc's wcwidth";
#endif
}

}  // namespace
}  // namespace corvane
