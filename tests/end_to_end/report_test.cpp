// corvane --report over real history files, its exports and chart, its
// failures; corvane --environment; and the warning of a run without history.
#include <cstdlib>
#include <filesystem>

#include "tests/end_to_end/e2e.hpp"
#include "tests/support/utf16.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// A result line as a run writes it: the exponent form fills the whole
// field, the fixed form leaves four blanks after it.
std::string result(const std::string& name, const std::string& field) {
  const bool exponent = field.find('E') != std::string::npos;
  const std::size_t width = exponent ? 15 : 11;
  return name + std::string(50 - name.size(), ' ') + " " + std::string(width - std::min(width, field.size()), ' ') + field +
         (exponent ? "" : "    ");
}

// A history in UTF-8 with NUL debris at its end, and one that PowerShell 5
// wrote (UTF-16LE, CR LF).
void write_histories(const temp_dir& dir) {
  write_file(dir / "desk.dat", "Desk, \"fast\"\n" + result("Desk, \"fast\"", "600.0000") + "\n" +
                                   result("Desk, \"fast\" [2 copies]", "1200.000") + "\n" +
                                   result("Desk, \"fast\"", "620.0000") + "\n" + std::string(40, '\0'));
  const std::string laptop = result("Laptop", "300.0000");
  write_file(dir / "laptop.dat", utf16_file(u"Laptop\r\n" + std::u16string(laptop.begin(), laptop.end()) + u"\r\n"));
}

run_result report(const temp_dir& dir, std::vector<std::string> arguments) {
  run_options options;
  options.arguments = std::move(arguments);
  return run_corvane(dir.path(), "", options);
}

TEST(ReportEndToEndTest, TheTableAndItsExports) {
  temp_dir dir;
  write_histories(dir);
  const run_result table = report(dir, {"--report", "desk.dat", "laptop.dat"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.out,
            "Single runs\n"
            "environment              runs      best    median      last  spread  relative\n"
            "Desk, \"fast\"                2  620.0000  610.0000  620.0000   3.28%     1.000\n"
            "Laptop                      1  300.0000  300.0000  300.0000   0.00%     0.484\n"
            "\n"
            "Rate runs (copies at once)\n"
            "environment              runs      best    median      last  spread  relative  per copy  vs one copy\n"
            "Desk, \"fast\" [2 copies]     1  1200.000  1200.000  1200.000   0.00%     1.000  600.0000        \u00D71.94\n");
  const run_result csv = report(dir, {"--csv", "desk.dat", "laptop.dat"});
  EXPECT_EQ(csv.out,
            "environment,copies,runs,best,median,last,spread,relative,per_copy,vs_one_copy\r\n"
            "\"Desk, \"\"fast\"\"\",1,2,620.0000,610.0000,620.0000,3.278689,1,,\r\n"
            "Laptop,1,1,300.0000,300.0000,300.0000,0,0.483871,,\r\n"
            "\"Desk, \"\"fast\"\" [2 copies]\",2,1,1200.000,1200.000,1200.000,0,1,600,1.935484\r\n");
  const run_result markdown = report(dir, {"--report", "--markdown", "laptop.dat", "desk.dat"});
  EXPECT_EQ(markdown.out,
            "**Single runs**\n\n"
            "| environment | runs | best | median | last | spread | relative |\n|---|---:|---:|---:|---:|---:|---:|\n"
            "| Desk, \"fast\" | 2 | 620.0000 | 610.0000 | 620.0000 | 3.28% | 1.000 |\n"
            "| Laptop | 1 | 300.0000 | 300.0000 | 300.0000 | 0.00% | 0.484 |\n"
            "\n"
            "**Rate runs (copies at once)**\n\n"
            "| environment | runs | best | median | last | spread | relative | per copy | vs one copy |\n"
            "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n"
            "| Desk, \"fast\" \\[2 copies\\] | 1 | 1200.000 | 1200.000 | 1200.000 | 0.00% | 1.000 | 600.0000 | \u00D71.94 |\n");
  EXPECT_EQ(report(dir, {"--csv", "--markdown"}).status, 2);
}

TEST(ReportEndToEndTest, TheChartIsWellFormedSvg) {
  temp_dir dir;
  write_histories(dir);
  write_file(dir / "odd.dat", result("<script>alert(1)</script> & co", "450.0000") + "\n");
  const run_result r = report(dir, {"--report", "--chart", "chart.svg", "desk.dat", "laptop.dat", "odd.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir / "chart.svg");
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_NE(svg.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos);
  EXPECT_NE(svg.find("Desk, &quot;fast&quot;"), std::string::npos);
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xmllint (Debian: libxml2-utils)";
  const std::string check = "xmllint --noout '" + (dir / "chart.svg").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << svg;
}

// The chart as a browser draws it: a page of the chart's size, not blank.
TEST(ReportEndToEndTest, TheChartRendersInABrowser) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs chromium to render the chart";
  temp_dir dir;
  write_histories(dir);
  ASSERT_EQ(report(dir, {"--report", "--chart", "chart.svg", "desk.dat", "laptop.dat"}).status, 0);
  const std::string command = "cd '" + dir.path().string() +
                              "' && timeout 60 chromium --headless --no-sandbox --disable-gpu --screenshot=chart.png "
                              "--window-size=900,200 file://" + (dir / "chart.svg").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string png = read_file(dir / "chart.png");
  ASSERT_GT(png.size(), 2000u) << "an empty picture";
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(ReportEndToEndTest, ATerminalGetsBars) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1) for a terminal";
  temp_dir dir;
  write_histories(dir);
  const std::string command = "cd '" + dir.path().string() + "' && COLUMNS=100 script -qec \"stty cols 100; " +
                              CORVANE_EXECUTABLE + " --report desk.dat laptop.dat\" typescript </dev/null >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string shown = read_file(dir / "typescript");
  EXPECT_NE(shown.find("1.000  \u2588\u2588\u2588"), std::string::npos) << shown;
  EXPECT_NE(shown.find("0.484  \u2588"), std::string::npos) << shown;
}

// Values at the ends of a double's range: the median of two is no
// overflow, and no form of the report aborts on them.
TEST(ReportEndToEndTest, ExtremeValuesAreReported) {
  temp_dir dir;
  write_file(dir / "huge.dat", result("Huge", "0.1000000E+309") + "\n" + result("Huge", "0.1000000E+309") + "\n" +
                                   result("Wide", "-0.1797693E+309") + "\n" + result("Wide", "0.1797693E+309") + "\n");
  for (const char* format : {"--report", "--csv", "--markdown"}) {
    SCOPED_TRACE(format);
    const run_result r = report(dir, {format, "--chart=chart.svg", "huge.dat"});  // a whole name with its value
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("0.1000000E+309"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_NE(read_file(dir / "chart.svg").find("</svg>"), std::string::npos);
  }
}

TEST(ReportEndToEndTest, WhatCannotBeReadAndWhatHasNoResults) {
  temp_dir dir;
  write_histories(dir);
  const run_result missing = report(dir, {"--report", "desk.dat", "nothere.dat"});
  EXPECT_EQ(missing.status, 1002 & 0xFF);
  EXPECT_EQ(missing.out, "") << "nothing on standard output";
  EXPECT_EQ(missing.err, "corvane: cannot read 'nothere.dat': No such file or directory\n");
  fs::create_directory(dir / "folder");
  EXPECT_EQ(report(dir, {"--report", "folder"}).err, "corvane: cannot read 'folder': Is a directory\n");

  write_file(dir / "corvane.dat", "Desk\n\n****\n");
  const run_result none = report(dir, {"--report"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No benchmark results in corvane.dat.\n");
}

TEST(ReportEndToEndTest, TheEnvironmentStartsAHistory) {
  temp_dir dir;
  const run_result r = report(dir, {"--environment"});
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(r.out.ends_with("\n"));
  const std::string name = r.out.substr(0, r.out.size() - 1);
  EXPECT_EQ(name.find('\n'), std::string::npos);
  EXPECT_LE(name.size(), 50u) << name;
  EXPECT_NE(name.find(" @ "), std::string::npos) << name;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ReportEndToEndTest, ARunWithoutHistoryIsToldBeforeItComputes) {
  temp_dir dir;
  const run_result r = run_corvane(dir.path(), "8\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.history_warning,
            "corvane: corvane.dat is missing, so this run's benchmark value will not be recorded; start it with: "
            "corvane --environment > corvane.dat\n");
  EXPECT_LT(r.out.find("has been accepted."), r.out.find("Calculating arctg(1/5).")) << "told before the computation";
  write_file(dir / "corvane.dat", "Desk\n");
  EXPECT_EQ(run_corvane(dir.path(), "8\n").history_warning, "");
}

}  // namespace
}  // namespace corvane::test
