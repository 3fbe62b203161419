#include "history/history_file.hpp"
#include "history/history_line.hpp"
#include "run/closing_step.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/utf16.hpp"

namespace corvane {
namespace {

std::string padded(const std::string& name) { return name + std::string(50 - name.size(), ' '); }

history_name byte_name(const std::string& name) {
  history_name result;
  result.units.assign(name.begin(), name.end());
  return result;
}

TEST(HistoryTest, BenchmarkValueAndItsField) {
  EXPECT_EQ(benchmark_value(1000, 1.0f), 600.0f);
  EXPECT_EQ(benchmark_value(10000, 2.0f), 30000.002f);
  EXPECT_EQ(benchmark_value(256000, 1.0f), 39321600.0f);
  const history_name name = byte_name(padded("My desk PC"));
  EXPECT_EQ(encoded_line(name, history_entry(600.0f)), padded("My desk PC") + "    600.0000    \n");
  EXPECT_EQ(encoded_line(name, history_entry(600.0f)).size(), 67u);
  EXPECT_EQ(history_entry(30000.002f), "    30000.00    ");
  EXPECT_EQ(history_entry(39321600.0f), "   0.3932160E+08");
  EXPECT_EQ(benchmark_line(display_name(name), 600.0f), "Benchmark value for My desk PC is    600.0000    ");
  EXPECT_EQ(benchmark_line(display_name(byte_name(padded(""))), 600.0f), "Benchmark value for  is    600.0000    ");
}

TEST(HistoryTest, OneSecondThreshold) {
  EXPECT_TRUE(history_due(1.0f));
  EXPECT_TRUE(history_due(250.0f));
  EXPECT_FALSE(history_due(0.99f));
  EXPECT_FALSE(history_due(std::nextafter(1.0f, 0.0f)));
  EXPECT_FALSE(history_due(NAN));
  EXPECT_FALSE(history_due(0.0f));
}

history_name name_of(const std::string& file, std::size_t block = 7) {
  last_line_scanner scanner;
  for (std::size_t i = 0; i < file.size(); i += block) scanner.feed(std::string_view(file).substr(i, block));
  return scanner.name();
}

using test::utf16_bytes;
using test::utf16_file;

TEST(HistoryTest, EnvironmentNameFromTheLastLine) {
  const std::string long_name(80, 'x');
  struct row {
    std::string file, name;
  };
  const row rows[] = {
      {"My desk PC\n", "My desk PC"},
      {"Old PC\nMy desk PC\n", "My desk PC"},
      {"My desk PC", "My desk PC"},                      // no line feed at the end
      {"Old\nMy desk PC\r\n", "My desk PC"},             // CR LF line ends
      {"\xEF\xBB\xBFMy desk PC\n", "My desk PC"},        // byte-order mark
      {"\xEF\xBB\xBF", ""},
      {"Old\n\xEF\xBB\xBFMy desk PC\n", "\xEF\xBB\xBFMy desk PC"},
      {long_name + "\n", std::string(50, 'x')},
      {"A\n" + long_name, std::string(50, 'x')},
      {long_name + "\r\n", std::string(50, 'x')},
      {std::string(49, 'a') + "\xC3\xA9\n", std::string(49, 'a')},  // é would be cut in two
      {std::string(48, 'a') + "\xC3\xA9\n", std::string(48, 'a') + "\xC3\xA9"},
      {"", ""},
      {"My desk PC\n\n", ""},  // the last line is the empty one
      {"Tab\tname  \n", "Tab\tname"},
      {"Old\nMy\xFF" "PC\n", "My\xFF" "PC"},  // not UTF-8: the bytes as they are
      // What Windows PowerShell 5 writes: UTF-16 after a byte-order mark.
      {utf16_file(u"My PC\r\n"), "My PC"},
      {utf16_file(u"Old\r\nMy PC\r\n", false), "My PC"},
      {utf16_file(u"Büro-PC"), "Büro-PC"},
      {utf16_file(u"\U0001F680 PC\r\n"), "\xF0\x9F\x9A\x80 PC"},
      {utf16_file(u""), ""},
      {utf16_file(std::u16string(49, u'w') + u"\U0001F680"), std::string(49, 'w')},  // a pair cut in two
      {utf16_file(std::u16string(48, u'w') + u"\U0001F680x"), std::string(48, 'w') + "\xF0\x9F\x9A\x80"},
      {utf16_file(std::u16string(70, u'\u00e9') + u"\r\n"),
       [] { std::string s; for (int i = 0; i < 50; ++i) s += "\xC3\xA9"; return s; }()},
  };
  for (const row& r : rows) {
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
      const history_name name = name_of(r.file, block);
      EXPECT_EQ(display_name(name), r.name) << r.file << " in blocks of " << block;
      EXPECT_EQ(name.units.size(), 50u);
    }
  }
}

TEST(HistoryTest, ALineLongerThanAnyBlockIsOneLine) {
  const std::string file = "First\n" + std::string(1 << 20, 'y') + "\n" + std::string(3 << 20, 'z');
  EXPECT_EQ(display_name(name_of(file, 65536)), std::string(50, 'z'));
}

// The appended line keeps the file one text: its encoding, its line end, and
// a line of its own after a last line left open.
TEST(HistoryTest, TheNewLineTakesTheFilesForm) {
  const std::string entry = history_entry(600.0f);
  const std::string desk = padded("Desk");
  auto utf16_line = [&](const std::string& name, bool little) {
    std::u16string units(name.begin(), name.end());
    units.append(entry.begin(), entry.end());
    return utf16_bytes(units + u"\r\n", little);
  };
  struct row {
    const char* shape;
    std::string file, separator, line;
  };
  const row rows[] = {
      {"LF", "Old\nDesk\n", "", desk + entry + "\n"},
      {"CR LF, as Notepad and cmd write it", "Old\r\nDesk\r\n", "", desk + entry + "\r\n"},
      {"LF after a CR LF line", "Old\r\nDesk\n", "", desk + entry + "\n"},
      {"no line end at all", "Desk", "\n", desk + entry + "\n"},
      {"CR LF, the last line open", "Old\r\nDesk", "\r\n", desk + entry + "\r\n"},
      {"empty", "", "", padded("") + entry + "\n"},
      {"a UTF-8 mark alone", "\xEF\xBB\xBF", "", padded("") + entry + "\n"},
      {"UTF-16LE", utf16_file(u"Desk\r\n"), "", utf16_line(desk, true)},
      {"UTF-16LE, the last line open", utf16_file(u"Desk"), utf16_bytes(u"\r\n"), utf16_line(desk, true)},
      {"UTF-16LE with LF line ends", utf16_file(u"Desk\n"), "", utf16_line(desk, true)},
      {"UTF-16BE", utf16_file(u"Desk\r\n", false), "", utf16_line(desk, false)},
      {"UTF-16 mark alone", utf16_file(u""), "", utf16_line(padded(""), true)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.shape);
    const history_name name = name_of(r.file);
    const std::string last = r.file.substr(r.file.size() > tail_bytes_needed ? r.file.size() - tail_bytes_needed : 0);
    EXPECT_EQ(separator_before_append(name, last), r.separator);
    EXPECT_EQ(encoded_line(name, entry), r.line);
  }
}

}  // namespace
}  // namespace corvane
