#include "history/appended_line.hpp"
#include "history/history_file.hpp"
#include "history/result_lines.hpp"
#include "history/value_texts.hpp"
#include "rules/closing.hpp"
#include "rules/score.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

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
  EXPECT_EQ(recorded_value({600.0f, 1}).line(display_name(name)), "Benchmark value for My desk PC is    600.0000    ");
  EXPECT_EQ(recorded_value({600.0f, 1}).line(display_name(byte_name(padded("")))), "Benchmark value for  is    600.0000    ");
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

// A rate line, as a run of copies writes it: the marked name field and a value.
std::string rate_line(const std::string& marked) { return padded(marked) + history_entry(600.0f) + "\n"; }

TEST(HistoryTest, ARateLineNeverNamesTheEnvironment) {
  const std::string fifty(50, 'N');
  struct row {
    const char* label;
    std::string file, name;
  };
  const row rows[] = {
      {"a rate line after the name", "Desk\n" + rate_line("Desk [4 copies]"), "Desk"},
      {"a 50-character name stays whole", fifty + "\n" + rate_line(std::string(39, 'N') + " [2 copies]"), fifty},
      {"rate lines alone", rate_line("Old [2 copies]") + rate_line("Desk [16 copies]"), "Desk"},
      {"a plain result after a rate line", rate_line("Box [2 copies]") + padded("Desk") + history_entry(1.0f) + "\n",
       "Desk"},
      {"a new name after rate lines", "Desk\n" + rate_line("Desk [2 copies]") + "New PC\n", "New PC"},
      {"a marker without a value is no name either", "Desk\nBox [2 copies]\n", "Desk"},
      {"a value that a crash cut short", "Desk\n" + padded("Desk PC [4 copies]") + "   12", "Desk"},
      {"a value that a crash cut short, then a line end", "Desk\n" + padded("Desk PC [4 copies]") + " 1\n", "Desk"},
      {"NUL debris for the value", "Desk\n" + padded("Desk PC [4 copies]") + std::string(16, '\0'), "Desk"},
      {"NUL debris in the field", "Desk\nDesk PC [4 copies]" + std::string(40, '\0') + "\n", "Desk"},
      {"NUL debris, then a plain run's line",
       "Desk\nDesk PC [4 copies]" + std::string(40, '\0') + "\n" + padded("Desk") + history_entry(1.0f) + "\n", "Desk"},
      {"a marker, then a note", "Desk\n" + padded("Box [2 copies]") + " see the log\n", "Desk"},
      {"a marker without its number", "Desk\n" + rate_line("Box [copies]"), "Box [copies]"},
      {"UTF-16", utf16_file(u"B\u00fcro\r\n") + utf16_bytes(u"B\u00fcro [3 copies]" + std::u16string(34, u' ') +
                                                           u"    600.0000    \r\n"),
       "B\xC3\xBCro"},
  };
  for (const row& r : rows) EXPECT_EQ(display_name(name_of(r.file)), r.name) << r.label;
}

TEST(HistoryTest, TheMarkedNameIsCutToFit) {
  struct row {
    std::string file, marked;
    int copies;
  };
  const row rows[] = {
      {"Desk\n", "Desk [4 copies]", 4},
      {std::string(50, 'N') + "\n", std::string(39, 'N') + " [2 copies]", 2},
      {std::string(50, 'N') + "\n", std::string(36, 'N') + " [1024 copies]", 1024},
      {std::string(38, 'a') + "\xC3\xA9" + "\n", std::string(38, 'a') + " [2 copies]", 2},  // é would be cut in two
      {std::string(37, 'a') + "\xC3\xA9" + "\n", std::string(37, 'a') + "\xC3\xA9 [2 copies]", 2},
      {"Two words  \n", "Two words [2 copies]", 2},
      {"", " [2 copies]", 2},
      {utf16_file(std::u16string(38, u'w') + u"\U0001F680"), std::string(38, 'w') + " [2 copies]", 2},  // a pair cut
  };
  for (const row& r : rows) {
    const history_name marked = rate_name(name_of(r.file), r.copies);
    EXPECT_EQ(display_name(marked), r.marked) << r.file;
    EXPECT_EQ(marked.units.size(), 50u);
  }
}

// One text in one of the forms a history file takes: `text` uses '\n' for
// the form's line end.
struct file_form {
  const char* label;
  history_encoding encoding;
  bool crlf;

  std::string bytes(const std::string& text) const {
    std::u16string units;
    for (const char c : text) {
      if (c == '\n' && crlf) units += u'\r';
      units += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    if (encoding == history_encoding::bytes) return std::string(units.begin(), units.end());
    return utf16_bytes(units, encoding == history_encoding::utf16le);
  }
  std::string start() const {
    return encoding == history_encoding::bytes ? "" : utf16_file(u"", encoding == history_encoding::utf16le);
  }
  std::string nuls(std::size_t units) const { return std::string(units * (is_utf16(encoding) ? 2 : 1), '\0'); }
};

// The file with a line end and the name after what it holds, as a run ends
// the line of a failed append that it cannot cut back.
std::string after_line_end(const std::string& file, const history_name& name) {
  const std::string last = file.substr(file.size() > tail_bytes_needed ? file.size() - tail_bytes_needed : 0);
  return file + separator_before_append(name, last, file.size()) + encoded_name_line(name);
}

// The file as a run leaves it: what it held, then the new line.
std::string after_append(const std::string& file, const std::string& entry) {
  const history_name name = name_of(file);
  const std::string last = file.substr(file.size() > tail_bytes_needed ? file.size() - tail_bytes_needed : 0);
  return file + separator_before_append(name, last, file.size()) + encoded_line(name, entry);
}

// The appended line keeps the file one text: every byte already there stays,
// the new line has the file's encoding and line end and a line of its own,
// and the name survives what a crash or another tool left at the end.
TEST(HistoryTest, TheNewLineTakesTheFilesForm) {
  const std::string entry = history_entry(600.0f);
  const std::string desk = padded("Desk") + entry;
  const file_form forms[] = {
      {"LF", history_encoding::bytes, false},
      {"CR LF, as Notepad and cmd write it", history_encoding::bytes, true},
      {"UTF-16LE with CR LF, as PowerShell 5 writes it", history_encoding::utf16le, true},
      {"UTF-16LE with LF", history_encoding::utf16le, false},
      {"UTF-16BE with CR LF", history_encoding::utf16be, true},
  };
  for (const file_form& form : forms) {
    SCOPED_TRACE(form.label);
    const std::string file = form.start() + form.bytes("Old\nDesk\n");
    const std::string open = form.start() + form.bytes("Old\nDesk");
    struct row {
      const char* label;
      std::string file, expected;
    };
    std::vector<row> rows = {
        {"the last line ended", file, file + form.bytes(desk + "\n")},
        {"the last line open", open, open + form.bytes("\n" + desk + "\n")},
        {"NUL debris of a cut append", file + form.nuls(67), file + form.nuls(67) + form.bytes("\n" + desk + "\n")},
        {"NUL debris after an open line", open + form.nuls(3), open + form.nuls(3) + form.bytes("\n" + desk + "\n")},
        {"a NUL line before the last", form.start() + form.bytes("Old\n") + form.nuls(5) + form.bytes("\nDesk\n"),
         form.start() + form.bytes("Old\n") + form.nuls(5) + form.bytes("\nDesk\n" + desk + "\n")},
    };
    if (is_utf16(form.encoding)) {
      rows.push_back({"a torn unit", file + "A", file + "A" + '\0' + form.bytes("\n" + desk + "\n")});
      rows.push_back({"an odd run of NUL bytes", file + std::string(5, '\0'),
                      file + std::string(6, '\0') + form.bytes("\n" + desk + "\n")});
    }
    for (const row& r : rows) EXPECT_EQ(after_append(r.file, entry), r.expected) << r.label;
  }

  // Files that have no line end yet: a Windows tool's UTF-16 gets CR LF.
  const std::string empty_name = padded("") + entry;
  const file_form utf16le{"", history_encoding::utf16le, true}, utf16be{"", history_encoding::utf16be, true};
  struct row {
    const char* label;
    std::string file, expected;
  };
  const row rows[] = {
      {"empty", "", empty_name + "\n"},
      {"a UTF-8 mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF" + empty_name + "\n"},
      {"LF after a CR LF line", "Old\r\nDesk\n", "Old\r\nDesk\n" + desk + "\n"},
      {"one open line", "Desk", "Desk\n" + desk + "\n"},
      {"NUL bytes alone", std::string(4, '\0'), std::string(4, '\0') + "\n" + empty_name + "\n"},
      {"a UTF-16 mark alone", utf16_file(u""), utf16_file(u"") + utf16le.bytes(empty_name + "\n")},
      {"one open UTF-16 line", utf16_file(u"Desk", false), utf16_file(u"Desk", false) + utf16be.bytes("\n" + desk + "\n")},
      {"a UTF-16 mark and a torn unit", utf16_file(u"") + "D", utf16_file(u"") + "D" + '\0' + utf16le.bytes("\n" + empty_name + "\n")},
  };
  for (const row& r : rows) EXPECT_EQ(after_append(r.file, entry), r.expected) << r.label;
}

// A failed append that cannot be cut back (an append-only file) leaves the
// start of its line, ended by a line end or open.  That part never names a
// later run, wherever it was cut, in every form of the file, for a plain
// run and for copies; a later run's line after it reads back as before.
TEST(HistoryTest, ThePartOfAFailedAppendIsNoName) {
  const file_form forms[] = {
      {"LF", history_encoding::bytes, false},
      {"CR LF", history_encoding::bytes, true},
      {"UTF-16LE with CR LF", history_encoding::utf16le, true},
      {"UTF-16BE with LF", history_encoding::utf16be, false},
  };
  const std::string names[] = {"Workstation 7, gcc 12 -O2, -march=native", "Desk", std::string(50, 'N'), ""};
  for (const file_form& form : forms) {
    for (const std::string& environment : names) {
      const std::string file = form.start() + form.bytes("Old\n" + environment + "\n");
      const history_name name = name_of(file);
      ASSERT_EQ(display_name(name), environment);
      for (const int copies : {1, 4, 1024}) {
        const history_name written = copies == 1 ? name : rate_name(name, copies);
        const std::string line = encoded_line(written, history_entry(600.0f));
        const std::size_t line_end = (form.crlf ? 2 : 1) * (is_utf16(form.encoding) ? 2 : 1);
        for (std::size_t cut = 1; cut + line_end <= line.size(); ++cut) {
          SCOPED_TRACE(std::string(form.label) + ", " + environment + ", copies " + std::to_string(copies) +
                       ", cut after byte " + std::to_string(cut));
          const std::string open = file + line.substr(0, cut);
          EXPECT_EQ(name_of(open).units, name.units) << "the open part";
          const std::string ended = after_line_end(open, name);
          EXPECT_EQ(name_of(ended).units, name.units) << "the part with its line end";
          EXPECT_EQ(name_of(after_append(ended, history_entry(1.0f))).units, name.units) << "a later run's line after it";
        }
      }
    }
  }
}

// A line that differs from the name so far is a new name, even where it
// starts alike, and so is a shorter name that the name so far begins with.
// Only a line that reaches into the name's padding, or the last line while
// it is still open, is taken for a failed append's part: the name stays.
TEST(HistoryTest, ANewNameIsNoPartOfAFailedAppend) {
  const std::string desk = padded("Desk PC") + history_entry(600.0f) + "\n";
  struct row {
    const char* label;
    std::string file, name;
  };
  const row rows[] = {
      {"a longer name", desk + "Desk PC 2\n", "Desk PC 2"},
      {"the same name and more", desk + "Desk PC, gcc 12\n", "Desk PC, gcc 12"},
      {"a name that starts with a blank", desk + " Desk PC\n", " Desk PC"},
      {"a marker that is no rate marker", desk + "Desk PC [fast]\n", "Desk PC [fast]"},
      {"a blank line", desk + "\n", ""},
      {"a line of blanks", desk + "   \n", ""},
      {"the same name again", desk + "Desk PC\n", "Desk PC"},
      {"the start of the name: a shorter name", desk + "Desk\n", "Desk"},
      {"the start of the name and its padding: taken for a part", desk + "Desk PC   \n", "Desk PC"},
      {"the start of the name, the last line still open: taken for a part", desk + "Desk", "Desk PC"},
      {"the start of the name, then the name again", desk + "Desk\nDesk PC\n", "Desk PC"},
  };
  for (const row& r : rows) EXPECT_EQ(display_name(name_of(r.file)), r.name) << r.label;
}

// What a run copies, the next run copies again: the name survives its own
// line, however the 50 units end.
TEST(HistoryTest, ANameIsCopiedForwardWhole) {
  const std::string files[] = {
      "Desk\n",
      std::string(50, 'x') + "\n",
      std::string(49, 'a') + "\xC3\n",                                      // a UTF-8 character cut by its file
      utf16_file(std::u16string(49, u'w') + u"\xD83D", false),              // a lone high surrogate as the 50th unit
      utf16_file(u"\xDFFF\xDFFF" + std::u16string(1, u'\0') + u"\b" + std::u16string(46, u'\xD9D9'), false),
      "Box [2 copies]\n",
  };
  for (const std::string& file : files) {
    const history_name first = name_of(file);
    EXPECT_EQ(name_of(after_append(file, history_entry(600.0f))).units, first.units) << testing::PrintToString(file);
  }
}

TEST(HistoryTest, DebrisIsNoName) {
  struct row {
    std::string file, name;
  };
  const row rows[] = {
      {"Old\nDesk\n" + std::string(67, '\0'), "Desk"},
      {"Old\nDesk" + std::string(3, '\0'), "Desk"},
      {"Old\n" + std::string(3, '\0') + "\nDesk\n", "Desk"},
      {"Desk\n" + std::string(3, '\0') + "\n", std::string(3, '\0')},  // a NUL line that text follows is a line
      {std::string(9, '\0'), ""},
      {utf16_file(u"Desk\r\n") + std::string(8, '\0'), "Desk"},
      {utf16_file(u"Desk\r\n") + "X", "Desk"},  // a torn unit
      {utf16_file(u"Desk\r\n") + std::string(3, '\0'), "Desk"},
      {"Desk\r", "Desk"},  // half of a torn CR LF
  };
  for (const row& r : rows)
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{65536}})
      EXPECT_EQ(display_name(name_of(r.file, block)), r.name) << testing::PrintToString(r.file) << " in blocks of " << block;
}

// Every line of a history, in every form, as the reader of results sees it.
std::vector<result_line> results_of(const std::string& file, std::size_t block) {
  std::vector<result_line> lines;
  result_line_reader reader(
      [](void* context, const result_line& line) { static_cast<std::vector<result_line>*>(context)->push_back(line); },
      &lines);
  for (std::size_t i = 0; i < file.size(); i += block) reader.feed(std::string_view(file).substr(i, block));
  reader.finish();
  return lines;
}

TEST(HistoryTest, ResultLinesInEveryForm) {
  const std::string desk = padded("Desk PC");
  const std::string text = "Desk PC\n" + desk + "    600.0000    \n" + "a note\n\n" + desk + "   0.3932160E+08\n" +
                           padded("Old, \"quoted\"") + " ***************\n" + padded("Neg") + "   -12.5\n" +
                           std::string(50, ' ') + "    600.0000    \n" + desk + " 600.0000 x\n" + desk + "600.0\n" +
                           desk + "    1.E+03\n" + std::string(70, 'L') + "\n" + desk + "    30000.00    ";
  struct expected {
    bool is_result;
    std::string name, field;
    double value;
  };
  const expected lines[] = {
      {false, "", "", 0},
      {true, "Desk PC", "600.0000", 600},
      {false, "", "", 0},
      {false, "", "", 0},
      {true, "Desk PC", "0.3932160E+08", 39321600},
      {false, "", "", 0},  // asterisks
      {true, "Neg", "-12.5", -12.5},
      {true, "", "600.0000", 600},
      {false, "", "", 0},  // text after the field
      {false, "", "", 0},  // no blank after the name field
      {true, "Desk PC", "1.E+03", 1000},
      {false, "", "", 0},
      {true, "Desk PC", "30000.00", 30000},  // the last line open
  };
  const file_form forms[] = {
      {"LF", history_encoding::bytes, false},
      {"CR LF", history_encoding::bytes, true},
      {"UTF-16LE", history_encoding::utf16le, true},
      {"UTF-16BE with LF", history_encoding::utf16be, false},
  };
  for (const file_form& form : forms) {
    for (const std::string& file : {form.start() + form.bytes(text), form.start() + form.bytes(text + "\n") + form.nuls(9),
                                    std::string(form.encoding == history_encoding::bytes ? "\xEF\xBB\xBF" : "") +
                                        form.start() + form.bytes(text)}) {
      for (std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{65536}}) {
        SCOPED_TRACE(std::string(form.label) + " in blocks of " + std::to_string(block));
        const auto got = results_of(file, block);
        ASSERT_EQ(got.size(), std::size(lines));
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_EQ(got[i].is_result, lines[i].is_result) << "line " << i + 1;
          EXPECT_EQ(got[i].name, lines[i].name) << "line " << i + 1;
          EXPECT_EQ(got[i].field, lines[i].field) << "line " << i + 1;
          EXPECT_EQ(got[i].value, lines[i].value) << "line " << i + 1;
        }
      }
    }
  }
  // A UTF-16 name field is 50 units, a UTF-8 one 50 bytes.
  const std::u16string rocket = u"\U0001F680 B\u00fcro";
  const std::u16string utf16_line = rocket + std::u16string(50 - rocket.size(), u' ') + u"    600.0000    ";
  const auto utf16 = results_of(utf16_file(utf16_line), 3);
  ASSERT_EQ(utf16.size(), 1u);
  EXPECT_EQ(utf16[0].name, "\xF0\x9F\x9A\x80 B\xC3\xBCro");
  const std::string utf8 = "\xF0\x9F\x9A\x80 B\xC3\xBCro";
  const auto bytes = results_of(utf8 + std::string(50 - utf8.size(), ' ') + "    600.0000    \n", 3);
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_TRUE(bytes[0].is_result);
  EXPECT_EQ(bytes[0].name, utf8);
}

TEST(HistoryTest, FieldValues) {
  struct row {
    const char* field;
    std::optional<double> value;
  };
  const row rows[] = {
      {"    600.0000    ", 600},   {"   0.3932160E+08", 39321600}, {"  0.62500000E-01", 0.0625},
      {"    1234567.    ", 1234567}, {"-0.5", -0.5},               {".5", 0.5},
      {"***************", {}},    {"", {}},                       {"   ", {}},
      {"600", {}},                {"6.0.0", {}},                  {"1.0E5", {}},
      {"1.0E+", {}},              {"1.0 2.0", {}},                {"nan", {}},
      {"-.", {}},                 {"+1.0", {}},                   {"1.0e+05", {}},
  };
  for (const row& r : rows) EXPECT_EQ(field_value(r.field), r.value) << '"' << r.field << '"';
}

}  // namespace
}  // namespace corvane
