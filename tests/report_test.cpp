#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "history/result_lines.hpp"
#include "report/environment_name.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"
#include "system/system.hpp"
#include "tests/support/utf16.hpp"

namespace corvane {
namespace {

std::string line(const std::string& name, const std::string& field) {
  return name + std::string(50 - name.size(), ' ') + " " + std::string(15 - field.size() - 4, ' ') + field + "    \n";
}

// The summary of history files, each read as a program reads it.
std::vector<environment_row> rows_of(const std::vector<std::string>& files) {
  history_summary summary;
  for (const std::string& file : files) {
    result_line_reader reader([](void* s, const result_line& l) { static_cast<history_summary*>(s)->add(l); }, &summary);
    reader.feed(file);
    reader.finish();
  }
  return summary.rows();
}

TEST(ReportTest, GroupsAndFiguresAsByHand) {
  const std::string first = "Desk\n" + line("Desk", "600.0000") + line("Desk", "650.5000") + line("Laptop", "300.2500") +
                            "a note\n" + line("Desk", "620.0000") + line("Desk [4 copies]", "2400.000");
  const std::string second = test::utf16_file(u"Laptop\r\n") + [] {
    std::string text;
    for (const char* v : {"310.0000", "290.1250", "305.0000"}) {
      const std::string l = line("Laptop", v);
      text += test::utf16_bytes(std::u16string(l.begin(), l.end() - 1) + u"\r\n");
    }
    return text;
  }();
  const auto rows = rows_of({first, second});
  struct expected {
    const char* name;
    std::int64_t runs;
    const char *best, *median, *last, *relative;
  };
  // Desk: 600, 650.5, 620 → median 620; Laptop: 300.25, 310, 290.125, 305 → (300.25 + 305) / 2.
  const expected table[] = {
      {"Desk [4 copies]", 1, "2400.000", "2400.000", "2400.000", "1.000"},
      {"Desk", 3, "650.5000", "620.0000", "620.0000", "0.271"},
      {"Laptop", 4, "310.0000", "302.6250", "305.0000", "0.129"},
  };
  ASSERT_EQ(rows.size(), std::size(table));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    EXPECT_EQ(rows[i].name, table[i].name);
    EXPECT_EQ(rows[i].runs, table[i].runs);
    EXPECT_EQ(rows[i].best_field, table[i].best);
    EXPECT_EQ(rows[i].median_field, table[i].median);
    EXPECT_EQ(rows[i].last_field, table[i].last);
    EXPECT_EQ(relative_text(rows[i].relative), table[i].relative);
  }
}

TEST(ReportTest, FieldsKeepTheirForm) {
  struct row {
    const char* field;
    double value;
    const char* text;
  };
  const row rows[] = {
      {"600.0000", 600, "600.0000"},         {"1234567.", 1234567, "1234567."},
      {"0.3932160E+08", 39321600, "0.3932160E+08"}, {"0.1000000E+08", 1e7, "0.1000000E+08"},
      {"85992.37", 85992.365, "85992.37"},   {"0.62500000E-01", 0.0625, "0.62500000E-01"},
      // Values no program run writes, but a history may hold.
      {"-0.0", -0.0, "0.0"}, {"-0.0000000E+00", -0.0, "0.0000000E+00"}, {"-12.5", -12.5, "-12.5"},
      {"0.1000000E+309", 1e308, "0.1000000E+309"}, {"-0.1797693E+309", -1.797693e308, "-0.1797693E+309"},
      {"12345678901234.5", 12345678901234.5, "12345678901234.5"},  // 15 digits: as written
      // Beyond a double's digits, the fixed form would show the double's own.
      {"1234567890123456.", 1234567890123456.0, "0.1234568E+16"},
      {"1234567890123456789012345.0", 1234567890123456789012345.0, "0.1234568E+25"},
      {"0.0000000000000001234567890123456789", 1.234567890123456789e-16, "0.1234568E-15"},
  };
  for (const row& r : rows) EXPECT_EQ(field_text(r.value, form_of(r.field)), r.text) << r.field;
  EXPECT_EQ(field_text(std::numeric_limits<double>::infinity(), form_of("0.1000000E+309")), "") << "no text for infinity";
}

TEST(ReportTest, MidpointsNeverOverflow) {
  constexpr double top = std::numeric_limits<double>::max();
  struct row {
    double low, high, midpoint;
  };
  const row rows[] = {
      {1, 2, 1.5},         {-3, -1, -2},        {-2, 4, 1},          {1e308, 1e308, 1e308},
      {top, top, top},     {-top, -top, -top},  {-top, top, 0},      {top / 2, top, top * 0.75},
      {-0.0, 0.0, 0.0},    {5e-324, 5e-324, 5e-324},
  };
  for (const row& r : rows) EXPECT_EQ(midpoint_of(r.low, r.high), r.midpoint) << r.low << " " << r.high;
}

environment_row row_named(const std::string& name, const char* best, double relative) {
  environment_row row;
  row.name = name;
  row.runs = 2;
  row.best_field = row.median_field = row.last_field = best;
  row.best = row.median = row.last = std::stod(best);
  row.relative = relative;
  return row;
}

TEST(ReportTest, CsvQuotesWhatNeedsIt) {
  const std::vector<environment_row> rows = {row_named("Desk, \"fast\" one", "600.0000", 1),
                                             row_named("Plain", "300.0000", 0.5)};
  EXPECT_EQ(csv_report(rows),
            "environment,runs,best,median,last,relative\r\n"
            "\"Desk, \"\"fast\"\" one\",2,600.0000,600.0000,600.0000,1.000\r\n"
            "Plain,2,300.0000,300.0000,300.0000,0.500\r\n");
}

TEST(ReportTest, MarkdownEscapesTheCellBreakers) {
  const std::vector<environment_row> rows = {row_named("a|b *c* <d>", "600.0000", 1)};
  EXPECT_EQ(markdown_report(rows),
            "| environment | runs | best | median | last | relative |\n"
            "|---|---:|---:|---:|---:|---:|\n"
            "| a\\|b \\*c\\* \\<d> | 2 | 600.0000 | 600.0000 | 600.0000 | 1.000 |\n");
}

TEST(ReportTest, SvgNamesStayText) {
  const std::string svg = svg_chart({row_named("<script>alert(1)</script> & \"x\"", "600.0000", 1),
                                     row_named("ctl\x1b[2J", "300.0000", 0.5)});
  EXPECT_EQ(svg.find("<script>"), std::string::npos);
  EXPECT_NE(svg.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;"), std::string::npos);
  EXPECT_EQ(svg.find('\x1b'), std::string::npos) << "a control character is no XML";
  EXPECT_NE(svg.find(">600.0000</text>"), std::string::npos);
}

TEST(ReportTest, BarsInEighthsOfAColumn) {
  struct row {
    double relative;
    int width;
    const char* bar;
  };
  const row rows[] = {
      {1.0, 4, "\u2588\u2588\u2588\u2588"}, {0.5, 4, "\u2588\u2588"},     {0.0, 4, ""},
      {1.0 / 32, 4, "\u258F"},              {0.3, 10, "\u2588\u2588\u2588"}, {0.99, 2, "\u2588\u2588"},
      {2.0, 3, "\u2588\u2588\u2588"},        {0.53125, 4, "\u2588\u2588\u258F"}, {0.5625, 4, "\u2588\u2588\u258E"},
  };
  for (const row& r : rows) EXPECT_EQ(relative_bar(r.relative, r.width), r.bar) << r.relative << " in " << r.width;
}

TEST(ReportTest, TheTableFitsTheTerminal) {
  const std::vector<environment_row> rows = {row_named("Desk", "600.0000", 1), row_named("Old\x1b[2J", "300.0000", 0.5)};
  const std::string piped = report_table(rows, 0);
  EXPECT_EQ(piped,
            "environment  runs      best    median      last  relative\n"
            "Desk            2  600.0000  600.0000  600.0000     1.000\n"
            "Old\xEF\xBF\xBD[2J         2  300.0000  300.0000  300.0000     0.500\n");
  const std::string shown = report_table(rows, 80);
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  }(shown);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  // 57 columns of table, two blanks, and a bar of the 80 − 57 − 3 = 20 left.
  EXPECT_EQ(lines[1], "Desk            2  600.0000  600.0000  600.0000     1.000  " + relative_bar(1, 20));
  EXPECT_TRUE(lines[2].ends_with("  " + relative_bar(0.5, 20)));
}

TEST(ReportTest, EnvironmentNames) {
  struct row {
    system::environment_facts facts;
    const char* compiler;
    const char* name;
  };
  const row rows[] = {
      {{"Debian 12", "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", 4, 15.6}, "gcc 12.2.0",
       "Debian 12 gcc 12.2.0 @ Intel Core i5-7500 3.40GHz"},  // no room for the count and the memory
      {{"Debian 12", "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", 4, 15.6}, "clang 14",
       "Debian 12 clang 14 @ Intel Core i5-7500 3.40GHz"},
      {{"Debian 12", "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", 4, 15.6}, "gcc 12", "Debian 12 gcc 12 @ Intel Core i5-7500 3.40GHz"},
      {{"Ubuntu 24.04", "AMD Ryzen 9 7950X 16-Core Processor", 32, 62.5}, "gcc 13.2.0",
       "Ubuntu 24.04 gcc 13.2.0 @ AMD Ryzen 9 7950X"},
      {{"Debian 12", "Neoverse-N1", 80, 256}, "gcc 12.2.0", "Debian 12 gcc 12.2.0 @ Neoverse-N1 80 threads"},
      {{"Debian 12", "Neoverse-N1", 8, 31.6}, "gcc 12", "Debian 12 gcc 12 @ Neoverse-N1 8 threads 32 GB RAM"},
      {{"Windows 11 build 22631", "13th Gen Intel(R) Core(TM) i7-13700K", 24, 31.8}, "gcc 12.0.0",
       "Windows gcc 12.0.0 @ 13th Gen Intel Core i7-13700K"},
      {{"Windows 10 build 19045", "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", 28, 64}, "gcc 12.0.0",
       "Windows gcc 12.0.0 @ Intel Xeon E5-2680 v4 2.40GHz"},
      {{"Windows 10 build 19045", "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", 4, 16}, "gcc 12.0.0",
       "Windows 10 gcc 12.0.0 @ Intel Core i5-7500 3.40GHz"},
      {{"", "AArch64", 8, 0}, "gcc 12.2.0", "gcc 12.2.0 @ AArch64 8 threads"},
      {{"Debian 12", "A processor whose name goes on and on and on and on beyond any limit", 8, 8}, "gcc 12.2.0",
       "gcc 12 @ A processor whose name goes on and on and"},
  };
  for (const row& r : rows) {
    const std::string name = environment_name(r.facts, r.compiler);
    EXPECT_EQ(name, r.name);
    EXPECT_LE(name.size(), 50u) << name;
  }
}

TEST(ReportTest, FactsFromLinuxFiles) {
  EXPECT_EQ(system::system_of_os_release("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                         "VERSION_ID=\"12\"\n"),
            "Debian 12");
  EXPECT_EQ(system::system_of_os_release("NAME=Fedora\nVERSION_ID=40\n"), "Fedora 40");
  EXPECT_EQ(system::system_of_os_release("NAME=\"Arch Linux\"\n"), "Arch");
  EXPECT_EQ(system::system_of_os_release(""), "");
  const std::string x86 = "processor\t: 0\nmodel name\t: AMD EPYC 7763 64-Core Processor\n";
  EXPECT_EQ(system::processor_of_cpuinfo(x86, false), "AMD EPYC 7763 64-Core Processor");
  EXPECT_EQ(system::processor_of_cpuinfo(x86, true), "AArch64") << "under qemu, the host's file";
  EXPECT_EQ(system::processor_of_cpuinfo(
                "processor\t: 0\nCPU implementer\t: 0x41\nCPU architecture: 8\nCPU part\t: 0xd0c\n", true),
            "Neoverse-N1");
  EXPECT_EQ(system::processor_of_cpuinfo("CPU implementer\t: 0x61\nCPU part\t: 0x022\n", true), "Apple M1");
  EXPECT_EQ(system::processor_of_cpuinfo("CPU implementer\t: 0x41\nCPU part\t: 0xfff\n", true), "AArch64");
  EXPECT_EQ(system::processor_of_cpuinfo("", true), "AArch64");
}

}  // namespace
}  // namespace corvane
