// corvane --report over real history files, its exports and chart, its
// failures; corvane --environment; and the warning of a run without history.
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <optional>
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
  // Rendered, the two kinds are two tables.
  if (std::system("command -v cmark-gfm >/dev/null 2>&1") == 0) {
    write_file(dir / "report.md", markdown.out);
    const std::string render = "cd '" + dir.path().string() + "' && timeout 60 cmark-gfm --extension table report.md > report.html";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const std::string html = read_file(dir / "report.html");
    std::size_t tables = 0;
    for (std::size_t at = 0; (at = html.find("<table>", at)) != std::string::npos; ++at) ++tables;
    EXPECT_EQ(tables, 2u) << html;
  }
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

// The columns of UTF-8 text as the C library counts them, a second opinion
// on the program's own table of wide and combining characters.
std::optional<int> columns_by_libc(const std::string& text) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) return std::nullopt;
  const locale_t before = uselocale(utf8);
  std::wstring wide(text.size() + 1, L'\0');
  const std::size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  const int columns = n == static_cast<std::size_t>(-1) ? -1 : wcswidth(wide.c_str(), n);
  uselocale(before);
  freelocale(utf8);
  if (columns < 0) return std::nullopt;
  return columns;
}

// The report's lines as a terminal of no size shows them: script(1) with
// no terminal of its own gives its pseudo-terminal none.
std::vector<std::string> terminal_lines(const temp_dir& dir, const std::string& columns_setting) {
  const std::string command = "cd '" + dir.path().string() + "' && " + columns_setting + " timeout 60 script -qec '" +
                              CORVANE_EXECUTABLE + " --report wide.dat' typescript </dev/null >/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<std::string> lines;
  for (std::string line : lines_of(read_file(dir / "typescript"))) {
    if (line.ends_with("\r")) line.pop_back();
    if (line.find("  1  ") != std::string::npos) lines.push_back(line);  // the rows: each name has one run
  }
  return lines;
}

// Wide characters take two columns and combining marks none, so every row
// lines up; a terminal without a size gets $COLUMNS, else 80 columns.
TEST(ReportEndToEndTest, RowsLineUpOnATerminalOfAnyWidth) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1) for a terminal";
  if (!columns_by_libc("x")) GTEST_SKIP() << "needs the C.UTF-8 locale";
  temp_dir dir;
  const std::vector<std::string> names = {
      "\u8A08\u7B97\u6A5F\u306E\u540D\u524D\u3067\u3059",  // CJK, 16 columns
      "Cafe\u0301 cre\u0300me bru\u0302le\u0301e",  // combining accents
      "\uFF26\uFF55\uFF4C\uFF4C\uFF57\uFF49\uFF44\uFF54\uFF48",                  // fullwidth Latin
      "Plain"};
  std::string history;
  for (std::size_t i = 0; i < names.size(); ++i) history += result(names[i], std::to_string(400 - 50 * i) + ".0000") + "\n";
  write_file(dir / "wide.dat", history);
  for (const auto& [setting, width] : std::vector<std::pair<std::string, int>>{
           {"env -u COLUMNS", 80}, {"COLUMNS=120", 120}, {"COLUMNS=nonsense", 80}}) {
    SCOPED_TRACE(setting);
    const std::vector<std::string> rows = terminal_lines(dir, setting);
    ASSERT_EQ(rows.size(), names.size());
    std::optional<int> bar_column;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::size_t bar = rows[i].find("  \u2588");
      ASSERT_NE(bar, std::string::npos) << rows[i] << ": no bar";
      EXPECT_TRUE(rows[i].starts_with(names[i] + " ")) << rows[i];
      const std::optional<int> column = columns_by_libc(rows[i].substr(0, bar));
      if (i == 0) bar_column = column;
      EXPECT_EQ(column, bar_column) << rows[i];
    }
    // The best row's bar ends one column short of the right margin.
    EXPECT_EQ(columns_by_libc(rows[0]), width - 1) << rows[0];
  }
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

// Names no console would write: bytes that are no UTF-8 (a CP850 console's,
// lone bytes, an overlong form, a CESU surrogate, a cut sequence) and the
// non-characters U+FFFE and U+FFFF, from a byte file and from UTF-16 (with
// a lone surrogate too).
void write_hostile_histories(const temp_dir& dir) {
  const std::vector<std::string> names = {"CP850 caf\x82 \x81" "ber", "lone \x80", "lone \x85",     "overlong \xC0\xBC",
                                          "CESU \xED\xA0\x80",     "non \xEF\xBF\xBE \xEF\xBF\xBF", "cut \xE4\xB8"};
  std::string bytes;
  for (std::size_t i = 0; i < names.size(); ++i) bytes += result(names[i], std::to_string(100 + i) + ".0000") + "\n";
  write_file(dir / "bytes.dat", bytes);
  std::u16string line = u"U16 \uFFFE \uFFFF";
  line += static_cast<char16_t>(0xD800);
  line += u" half";
  line.resize(50, u' ');
  for (const char c : result("x", "99.00000").substr(50)) line += static_cast<char16_t>(c);  // the blank and the value
  write_file(dir / "utf16.dat", utf16_file(line + u"\r\n"));
}

TEST(ReportEndToEndTest, TheChartIsWellFormedForAnyName) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xmllint (Debian: libxml2-utils)";
  temp_dir dir;
  write_hostile_histories(dir);
  const run_result r = report(dir, {"--report", "--chart", "chart.svg", "bytes.dat", "utf16.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = read_file(dir / "chart.svg");
  EXPECT_EQ(svg.find("\xEF\xBF\xBE"), std::string::npos) << "U+FFFE is no XML character";
  EXPECT_EQ(svg.find("\xEF\xBF\xBF"), std::string::npos) << "U+FFFF is no XML character";
  EXPECT_NE(svg.find(">CP850 caf\xEF\xBF\xBD \xEF\xBF\xBD" "ber</text>"), std::string::npos) << "a byte that is no UTF-8 is U+FFFD";
  EXPECT_NE(svg.find(">U16 \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD half</text>"), std::string::npos) << svg;
  const std::string check = "timeout 60 xmllint --noout '" + (dir / "chart.svg").string() + "' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << svg;
}

// The text that HTML shows: without comments, the entities that cmark-gfm
// writes replaced.
std::string unescaped_html(std::string text) {
  for (std::size_t at; (at = text.find("<!--")) != std::string::npos;) text.erase(at, text.find("-->", at) + 3 - at);
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += c.size()) text.replace(at, entity.size(), c);
  return text;
}

// Each name as a GitHub-flavoured Markdown renderer shows it: the cell of
// the table, and the note under it, are the name's own text, no markup.
TEST(ReportEndToEndTest, MarkdownShowsEveryNameAsText) {
  if (std::system("command -v cmark-gfm >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs cmark-gfm (Debian: cmark-gfm)";
  const std::vector<std::string> names = {
      "![](http://t.example/p.png) [x](http://e.example)",
      "~~x~~ ~y~",
      "*a* _b_ **c** __d__",
      "`code` ``more``",
      "<b>bold</b> <script>x</script>",
      "&copy; &#65; &amp;",
      "www.e.example and http://e.example/x",
      "me@mail.example",
      "# heading",
      "- item",
      "1. item",
      "+ item",
      "a|b \\| c",
      "back\\slash \\* x\\",
      "[^1] [ref]: http://e.example",
      "<http://e.example>",
      "=",
      "$x^2$ box",
      "$$a$$ and \\$b$",
      "GH-123 gh-7 Gh-x GH- 8",
  };
  temp_dir dir;
  std::string history;
  for (std::size_t i = 0; i < names.size(); ++i)
    history += result(names[i], std::to_string(1000 - i) + ".000") + "\n" + result(names[i], std::to_string(900 - i) + ".0000") + "\n";
  write_file(dir / "hostile.dat", history);
  const run_result r = report(dir, {"--markdown", "hostile.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  write_file(dir / "report.md", r.out);
  const std::string render = "timeout 60 cmark-gfm --extension table --extension strikethrough --extension autolink "
                             "--extension tagfilter '" + (dir / "report.md").string() + "' > '" + (dir / "report.html").string() + "'";
  ASSERT_EQ(std::system(render.c_str()), 0);
  const std::string html = read_file(dir / "report.html");
  // The first cell of each row, in order.
  std::vector<std::string> cells;
  for (std::size_t at = 0; (at = html.find("<tr>\n<td>", at)) != std::string::npos;) {
    at += 9;
    cells.push_back(unescaped_html(html.substr(at, html.find("</td>", at) - at)));
  }
  EXPECT_EQ(cells, names) << r.out << html;
  // cmark-gfm knows no formulas and no references, which the common hosts
  // render: in the source every '$' has its backslash, and no "GH-" its number.
  for (std::size_t at = 0; (at = r.out.find('$', at)) != std::string::npos; ++at) {
    std::size_t backslashes = 0;
    while (backslashes < at && r.out[at - 1 - backslashes] == '\\') ++backslashes;
    EXPECT_EQ(backslashes % 2, 1u) << "a '$' that starts a formula at " << at << ": " << r.out;
  }
  for (std::size_t at = 0; at + 3 < r.out.size(); ++at)
    if ((r.out[at] | 0x20) == 'g' && (r.out[at + 1] | 0x20) == 'h' && r.out[at + 2] == '-' && std::isdigit(static_cast<unsigned char>(r.out[at + 3])))
      ADD_FAILURE() << "a reference at " << at << ": " << r.out.substr(at, 8);
  // Every neighbour is within the other's spread: the notes name them as text.
  std::vector<std::string> notes;
  for (std::size_t at = 0; (at = html.find("<p>", at)) != std::string::npos;) {
    at += 3;
    const std::string paragraph = html.substr(at, html.find("</p>", at) - at);
    if (paragraph.ends_with(" differ by less than their spread.")) notes.push_back(unescaped_html(paragraph));
  }
  ASSERT_EQ(notes.size(), names.size() - 1) << html;
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_EQ(notes[i - 1], names[i - 1] + " and " + names[i] + " differ by less than their spread.");
}


// More environments than the memory holds end the report with 912 and the
// reason, never with an abort; the same limit holds a history of a few.
TEST(ReportEndToEndTest, HistoriesBeyondTheMemoryEndWith912) {
  if (built_with_sanitizer) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
  temp_dir dir;
  std::string many;
  for (int i = 0; i < 100000; ++i) many += result("Machine " + std::to_string(i), "1000.000") + "\n";
  write_file(dir / "many.dat", many);
  write_histories(dir);
  run_options options;
  options.wrapper = {"bash", "-c", "ulimit -v 40000 && exec \"$@\"", "limited"};
  options.arguments = {"--report", "many.dat"};
  const run_result r = run_corvane(dir.path(), "", options);
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 912 & 0xFF) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "corvane: not enough memory for the report of these histories\n");
  options.arguments = {"--report", "desk.dat", "laptop.dat"};
  const run_result few = run_corvane(dir.path(), "", options);
  EXPECT_EQ(few.status, 0) << few.err;
  EXPECT_TRUE(few.out.starts_with("Single runs\n")) << few.out;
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

  // Two forms that are not read, as the manual says: UTF-16 without a
  // byte-order mark, and lines ended by a CR alone.
  const std::string line = result("Desk", "600.0000");
  std::string utf16le;
  for (const char c : line + "\n") utf16le += std::string{c, '\0'};
  write_file(dir / "utf16-without-mark.dat", utf16le);
  write_file(dir / "cr.dat", line + "\r" + line + "\r");
  for (const char* file : {"utf16-without-mark.dat", "cr.dat"}) {
    const run_result unread = report(dir, {"--report", file});
    EXPECT_EQ(unread.status, 0);
    EXPECT_EQ(unread.out, "No benchmark results in " + std::string(file) + ".\n");
  }
}

// A link of the results: one line on standard output, the left-out
// environments said on standard error, and a link that holds no result refused.
TEST(ReportEndToEndTest, ALinkOfTheResults) {
  temp_dir dir;
  write_histories(dir);
  const run_result link = report(dir, {"--report", "--link", "https://example.org/corvane/", "desk.dat", "laptop.dat"});
  EXPECT_EQ(link.status, 0);
  EXPECT_EQ(link.err, "");
  EXPECT_EQ(link.out.rfind("https://example.org/corvane/#results=1.", 0), 0u) << link.out;
  EXPECT_EQ(link.out.find('\n'), link.out.size() - 1);

  std::string many = "Many\n";
  for (int e = 0; e < 300; ++e) many += result("Machine " + std::to_string(e), std::to_string(9000 - e) + ".000") + "\n";
  write_file(dir / "many.dat", many);
  const run_result cut = report(dir, {"--report", "--link=http://192.168.1.2:8000/", "many.dat"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_LE(cut.out.size(), 4001u);
  EXPECT_NE(cut.err.find(" more environments were left out of the link"), std::string::npos) << cut.err;

  write_file(dir / "corvane.dat", "Desk\n");
  const run_result none = report(dir, {"--report", "--link", "https://example.org/"});
  EXPECT_EQ(none.status, 970 & 0xFF);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "corvane: No benchmark results in corvane.dat.\n");
}

// An existing chart that the user may not write: its reason, not a false
// "Success", and the chart as it was.
TEST(ReportEndToEndTest, AChartThatCannotBeWrittenSaysWhy) {
  SKIP_UNLESS_UNPRIVILEGED_RUNS();
  temp_dir dir;
  write_histories(dir);
  write_file(dir / "chart.svg", "kept");
  fs::permissions(dir / "chart.svg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  run_options options;
  options.unprivileged = true;
  options.arguments = {"--report", "--chart", "chart.svg", "desk.dat"};
  const run_result r = run_corvane(dir.path(), "", options);
  EXPECT_EQ(r.status, 903 & 0xFF);
  EXPECT_EQ(r.err, "corvane: cannot write 'chart.svg': Permission denied\n");
  EXPECT_EQ(read_file(dir / "chart.svg"), "kept");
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
            "corvane: corvane.dat is missing, so this run's benchmark value will not be recorded unless it is made "
            "before the run ends; start it with: corvane --environment > corvane.dat\n");
  EXPECT_LT(r.out.find("has been accepted."), r.out.find("Calculating arctg(1/5).")) << "told before the computation";
  write_file(dir / "corvane.dat", "Desk\n");
  EXPECT_EQ(run_corvane(dir.path(), "8\n").history_warning, "");
}

}  // namespace
}  // namespace corvane::test
