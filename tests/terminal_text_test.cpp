#include "text/terminal_text.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::string_literals;

TEST(TerminalTextTest, ControlsBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct row {
    std::string text, shown;
  };
  const row rows[] = {
      {"My desk PC", "My desk PC"},
      {"Tab\tstays", "Tab\tstays"},
      {"\x1b[2J", fffd + "[2J"},
      {"\x1b]0;title\x07", fffd + "]0;title" + fffd},
      {"NUL\0in"s, "NUL" + fffd + "in"},
      {"Mac\rline", "Mac" + fffd + "line"},
      {"\x1f\x7f", fffd + "\x7f"},                                   // DEL is no C0 control
      {"CSI \xC2\x9B" "1m", "CSI " + fffd + "1m"},                 // C1 in UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", fffd + fffd + "\xC2\xA0"},       // U+0080, U+009F; U+00A0 stays
      {"B\xC3\xBCro \xF0\x9F\x9A\x80", "B\xC3\xBCro \xF0\x9F\x9A\x80"},
      {"cp1252 \x80\x9B", "cp1252 \x80\x9B"},                       // no UTF-8: a code page's letters
      {"\xC2", "\xC2"},
  };
  for (const row& r : rows) EXPECT_EQ(terminal_text(r.text), r.shown) << testing::PrintToString(r.text);
}

}  // namespace
}  // namespace corvane
