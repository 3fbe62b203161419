// The escapers of names for Markdown and for XML: whatever a name holds,
// it shows as text.
#include <gtest/gtest.h>

#include <string>

#include "text/markdown_text.hpp"
#include "text/xml_text.hpp"

namespace corvane {
namespace {

TEST(MarkupTextTest, MarkdownEscapesWhatStartsMarkup) {
  struct row {
    const char* raw;
    // List and heading marks count only where a line begins: "1. first" becomes "1\. first" when
    // this is true and stays as it is when false.
    bool line_start;
    const char* shown;
  };
  const row rows[] = {
      {"a|b *c* <d>", false, "a\\|b \\*c\\* \\<d\\>"},
      {"[x](y) `z` ~s~ _e_ !i &amp; \\", false, "\\[x\\]\\(y\\) \\`z\\` \\~s\\~ \\_e\\_ \\!i \\&amp; \\\\"},
      {"$x$ #1", false, "\\$x\\$ \\#1"},
      {"http://x.org", false, "http\\://x.org"},
      {"WWW.x.org", false, "WWW\\.x.org"},
      {"me@host.org", false, "me@<!---->host.org"},
      {"gh-123 GH-x", false, "gh<!---->-123 GH-x"},
      {"1. first", true, "1\\. first"},
      {"12) twelfth", true, "12\\) twelfth"},
      {"1. first", false, "1. first"},
      {"- item", true, "\\- item"},
      {"+ item", true, "\\+ item"},
      {"= heading", true, "\\= heading"},
      {"a - b", true, "a - b"},
      {"ctl\x1b[2J", false, "ctl\xEF\xBF\xBD\\[2J"},
  };
  for (const row& r : rows) EXPECT_EQ(markdown_text(r.raw, r.line_start), r.shown) << r.raw;
  EXPECT_EQ(markdown_cell(""), " ") << "a cell is never empty";
  // An unescaped bar would end the table cell early and shift the columns after it.
  EXPECT_EQ(markdown_cell("a|b"), "a\\|b");
}

TEST(MarkupTextTest, XmlHasReferencesAndOnlyItsCharacters) {
  struct row {
    const char* raw;
    const char* shown;
  };
  // U+FFFC to U+FFFF share the bytes EF BF, so the third byte decides: BC and BD pass, BE and BF
  // are replaced. The cut pair EF BF gives one U+FFFD, not one for each byte.
  const row rows[] = {
      {"<a> & \"b\" 'c'", "&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;"},
      {"\xEF\xBF\xBE x \xEF\xBF\xBF", "\xEF\xBF\xBD x \xEF\xBF\xBD"},  // U+FFFE and U+FFFF are no XML
      {"\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC"},
      {"ctl\x1b \xff", "ctl\xEF\xBF\xBD \xEF\xBF\xBD"},
      {"\xEF\xBF", "\xEF\xBF\xBD"},  // a cut sequence at the end
  };
  for (const row& r : rows) EXPECT_EQ(xml_text(r.raw), r.shown) << r.raw;
}

}  // namespace
}  // namespace corvane
