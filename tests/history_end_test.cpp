// The name read from a history's start and end against the name of the
// whole file, over generated histories in every form the reader knows: the
// scan of the whole file is the oracle, and the end alone must agree with
// it byte for byte, or hand the file back to be read whole.
#include "history/name_from_end.hpp"
#include "history/value_texts.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/utf16.hpp"

namespace corvane {
namespace {

history_name whole_file_name(const std::string& file) {
  last_line_scanner scanner;
  scanner.feed(file);
  return scanner.name();
}

// Reads the file as name_from_end asks, counting the bytes it asks for.
struct counted_reader {
  const std::string& file;
  std::uint64_t bytes_read = 0;

  std::optional<std::string> operator()(std::uint64_t at, std::size_t count) {
    if (at > file.size()) return std::string();
    const std::string bytes = file.substr(static_cast<std::size_t>(at), count);
    bytes_read += bytes.size();
    return bytes;
  }
};

std::string padded(const std::string& name) { return (name + std::string(50, ' ')).substr(0, std::max<std::size_t>(50, name.size())); }

// A random history: names, results, rate lines, torn lines, parts of failed
// appends, NUL runs, long lines, CR LF and LF, as text of bytes below 0x100.
std::string random_text(std::mt19937& random, std::size_t lines) {
  const std::string names[] = {"Desk", "Desk PC", "Workstation 7, gcc 12 -O2, -march=native", "B\xC3\xBCro \xF0\x9F\x9A\x80",
                               std::string(50, 'N'), std::string(49, 'a') + "\xC3\xA9", "", "   ", std::string(120, 'L')};
  const std::string entries[] = {history_entry(600.0f), history_entry(39321600.0f), " ***************"};
  std::string text;
  auto pick = [&](auto& list) -> const auto& { return list[random() % std::size(list)]; };
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string& name = pick(names);
    std::string line;
    switch (random() % 10) {
      case 0: line = name; break;
      case 1: line = padded(name.substr(0, 35) + " [" + std::to_string(1 + random() % 1024) + " copies]") + pick(entries); break;
      case 2: {  // a line cut anywhere: a torn line or the part of a failed append
        const std::string whole = padded(random() % 2 ? name : name.substr(0, 30) + " [4 copies]") + pick(entries);
        line = whole.substr(0, random() % whole.size());
        break;
      }
      case 3: line = std::string(1 + random() % 5, '\0') + (random() % 2 ? name : ""); break;
      case 4: line = padded(name.substr(0, 30) + " [8 copies]") + std::string(random() % 20, '\0'); break;
      case 5: line = name.substr(0, random() % (name.size() + 1)); break;  // the start of a name
      default: line = padded(name) + pick(entries); break;
    }
    text += line + (random() % 4 == 0 ? "\r\n" : "\n");
  }
  if (random() % 3 == 0) text.resize(text.size() - 1 - random() % std::min<std::size_t>(text.size(), 40));
  if (random() % 4 == 0) text += std::string(random() % 70, '\0');
  return text;
}

// The text in one of the reader's encodings.
std::string in_encoding(const std::string& text, int form, std::mt19937& random) {
  const std::u16string units(text.begin(), text.end());  // each byte a unit, as a code page
  switch (form) {
    case 0: return text;
    case 1: return "\xEF\xBB\xBF" + text;
    default: {
      std::string file = test::utf16_file(units, form == 2);
      if (random() % 4 == 0) file += static_cast<char>(random() % 256);  // a torn unit
      return file;
    }
  }
}

void expect_same_name(const std::string& file, std::span<const std::size_t> windows, int& from_end, int& whole) {
  const history_name expected = whole_file_name(file);
  counted_reader reader{file};
  const auto found = name_from_end(file.size(), std::ref(reader), windows);
  if (!found) {
    ++whole;
    return;
  }
  ++from_end;
  ASSERT_EQ(found->units, expected.units) << testing::PrintToString(file);
  ASSERT_EQ(found->encoding, expected.encoding);
  ASSERT_EQ(found->crlf, expected.crlf) << testing::PrintToString(file);
  std::size_t all_windows = 0;
  for (const std::size_t w : windows) all_windows += w;
  EXPECT_LE(reader.bytes_read, 3 + all_windows + 1) << "the end alone is read";
}

TEST(HistoryEndTest, TheEndNamesAsTheWholeFileDoes) {
  std::mt19937 random(21);
  const std::size_t windows[] = {24, 200, 1500};
  int from_end = 0, whole = 0;
  for (int round = 0; round < 6000; ++round) {
    const int form = round % 4;
    const std::string file = in_encoding(random_text(random, 1 + random() % 60), form, random);
    expect_same_name(file, windows, from_end, whole);
    if (HasFatalFailure()) return;
  }
  // Both ways were taken, so both were compared.
  EXPECT_GT(from_end, 2000);
  EXPECT_GT(whole, 500);
}

// The part before a trail of NULs names as the whole file does, in every
// encoding, with trails of any length (odd ones too, and none).
TEST(HistoryEndTest, ATrailOfNulsTellsNothing) {
  std::mt19937 random(4);
  for (int round = 0; round < 4000; ++round) {
    const int form = round % 4;
    const std::string file =
        in_encoding(random_text(random, 1 + random() % 20), form, random) + std::string(random() % 300, '\0');
    std::size_t text_size = file.size();
    while (text_size > 0 && file[text_size - 1] == '\0') --text_size;
    const std::size_t head = std::min(file.size(), encoding_head_size);
    const auto part = named_part_size(file.size(), text_size, std::string_view(file).substr(0, head));
    ASSERT_LE(part, file.size());
    const history_name expected = whole_file_name(file), found = whole_file_name(file.substr(0, part));
    ASSERT_EQ(found.units, expected.units) << testing::PrintToString(file);
    ASSERT_EQ(found.encoding, expected.encoding) << testing::PrintToString(file);
    ASSERT_EQ(found.crlf, expected.crlf) << testing::PrintToString(file);
  }
}

// At the program's own windows: long histories of results, of rate lines
// after a name (read whole, as no window settles them), and of both.
TEST(HistoryEndTest, LongHistoriesAtTheProgramsWindows) {
  std::mt19937 random(2026);
  const std::string result = padded("Desk PC") + history_entry(600.0f);
  const std::string rate = padded("Desk PC [4 copies]") + history_entry(2400.0f);
  struct row {
    const char* label;
    std::string text;
    bool from_end;
  };
  std::string results = "Desk PC\n", rates = "Desk PC\n", mixed = "Desk PC\n";
  for (int i = 0; i < 40000; ++i) {
    results += result + "\n";
    rates += rate + "\n";
    mixed += (i % 100 < 98 ? rate : result) + "\r\n";
  }
  const row rows[] = {
      {"results", results, true},
      {"results and a torn rate line", results + rate.substr(0, 60), true},
      {"results, then a new name", results + "New PC\n", true},
      {"rate lines after the name", rates, false},
      {"rate lines with a result now and then", mixed, true},
  };
  for (const row& r : rows) {
    for (int form = 0; form < 4; ++form) {
      SCOPED_TRACE(std::string(r.label) + ", form " + std::to_string(form));
      const std::string file = in_encoding(r.text, form, random);
      int from_end = 0, whole = 0;
      expect_same_name(file, end_windows, from_end, whole);
      EXPECT_EQ(from_end, r.from_end ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace corvane
