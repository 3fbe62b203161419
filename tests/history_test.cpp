#include "run/history.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

TEST(HistoryTest, BenchmarkValueAndItsField) {
  EXPECT_EQ(benchmark_value(1000, 1.0f), 600.0f);
  EXPECT_EQ(benchmark_value(10000, 2.0f), 30000.002f);
  EXPECT_EQ(benchmark_value(256000, 1.0f), 39321600.0f);
  const std::string name = "My desk PC" + std::string(40, ' ');
  EXPECT_EQ(history_line(name, 600.0f), name + "    600.0000    ");
  EXPECT_EQ(history_line(name, 600.0f).size(), 66u);
  EXPECT_EQ(history_line(name, 30000.002f), name + "    30000.00    ");
  EXPECT_EQ(history_line(name, 39321600.0f), name + "   0.3932160E+08");
  EXPECT_EQ(benchmark_line(name, 600.0f), "Benchmark value for My desk PC is    600.0000    ");
  EXPECT_EQ(benchmark_line(std::string(50, ' '), 600.0f), "Benchmark value for  is    600.0000    ");
}

TEST(HistoryTest, OneSecondThreshold) {
  EXPECT_TRUE(history_due(1.0f));
  EXPECT_TRUE(history_due(250.0f));
  EXPECT_FALSE(history_due(0.99f));
  EXPECT_FALSE(history_due(std::nextafter(1.0f, 0.0f)));
  EXPECT_FALSE(history_due(NAN));
  EXPECT_FALSE(history_due(0.0f));
}

std::string name_of(const std::string& file, std::size_t block = 7) {
  last_line_scanner scanner;
  for (std::size_t i = 0; i < file.size(); i += block) scanner.feed(std::string_view(file).substr(i, block));
  return scanner.environment_name();
}

std::string padded(const std::string& name) { return name + std::string(50 - name.size(), ' '); }

TEST(HistoryTest, EnvironmentNameFromTheLastLine) {
  const std::string long_name(80, 'x');
  struct row {
    std::string file, name;
  };
  const row rows[] = {
      {"My desk PC\n", padded("My desk PC")},
      {"Old PC\nMy desk PC\n", padded("My desk PC")},
      {"My desk PC", padded("My desk PC")},                      // no line feed at the end
      {"Old\nMy desk PC\r\n", padded("My desk PC")},             // CR LF line ends
      {"\xEF\xBB\xBFMy desk PC\n", padded("My desk PC")},        // byte-order mark
      {"Old\n\xEF\xBB\xBFMy desk PC\n", padded("\xEF\xBB\xBFMy desk PC")},
      {long_name + "\n", std::string(50, 'x')},
      {"A\n" + long_name, std::string(50, 'x')},
      {std::string(49, 'a') + "\xC3\xA9\n", padded(std::string(49, 'a'))},  // é would be cut in two
      {std::string(48, 'a') + "\xC3\xA9\n", std::string(48, 'a') + "\xC3\xA9"},
      {"", std::string(50, ' ')},
      {"My desk PC\n\n", std::string(50, ' ')},  // the last line is the empty one
      {"Tab\tname  \n", padded("Tab\tname  ")},
  };
  for (const row& r : rows) {
    EXPECT_EQ(name_of(r.file), r.name) << r.file;
    EXPECT_EQ(name_of(r.file, 1), r.name) << r.file;
    EXPECT_EQ(name_of(r.file, 65536), r.name) << r.file;
  }
}

TEST(HistoryTest, ALineLongerThanAnyBlockIsOneLine) {
  const std::string file = "First\n" + std::string(1 << 20, 'y') + "\n" + std::string(3 << 20, 'z');
  EXPECT_EQ(name_of(file, 65536), std::string(50, 'z'));
}

}  // namespace
}  // namespace corvane
