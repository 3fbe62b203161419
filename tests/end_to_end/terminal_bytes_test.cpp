// Bytes from the command line and the machine on their way to a terminal:
// every message shows a name by the terminal rule, the report's table keeps
// its columns whatever a name holds, and --environment writes no control.
#include <cstdlib>
#include <filesystem>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

const std::string fffd = "\xEF\xBF\xBD";

// A second opinion on the terminal rule: whether any byte or character of
// `text` would act on a terminal (a C0 control but the line end, DEL, a C1
// control, a bidi control) or is no UTF-8.  Empty when the text is clean.
std::string acting_part(const std::string& text, bool line_ends_allowed = true) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return "no UTF-8 at byte " + std::to_string(i);
    char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t >> 6) != 2) return "no UTF-8 at byte " + std::to_string(i);
      c = (c << 6) | (t & 0x3F);
    }
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool bidi = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if ((control && !(c == '\n' && line_ends_allowed)) || bidi) return "character " + std::to_string(c) + " at byte " + std::to_string(i);
    i += n;
  }
  return "";
}

run_result corvane_with(const temp_dir& dir, std::vector<std::string> arguments) {
  run_options options;
  options.arguments = std::move(arguments);
  return run_corvane(dir.path(), "4\n", options);
}

// A result line as a run writes it.
std::string result(const std::string& name, const std::string& field) {
  return name + std::string(50 - name.size(), ' ') + " " + std::string(11 - field.size(), ' ') + field + "    ";
}

TEST(TerminalBytesTest, NamesInMessagesActOnNoTerminal) {
  struct row {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string see = "; see 'corvane --help'\n";
  const row rows[] = {
      {{"--report", "\x1b]0;pwned\x07\x1b[31mred"}, 1002,
       "corvane: cannot read '" + fffd + "]0;pwned" + fffd + fffd + "[31mred': No such file or directory\n"},
      {{"--report", "\xC2\x9B" "2J\x9B" "2J.dat"}, 1002,
       "corvane: cannot read '" + fffd + "2J" + fffd + "2J.dat': No such file or directory\n"},
      {{"--report", "\xE2\x80\xAE" "tad.exe"}, 1002,
       "corvane: cannot read '" + fffd + "tad.exe': No such file or directory\n"},
      {{"--report", "\xCE\xA9mega.dat"}, 1002, "corvane: cannot read '\xCE\xA9mega.dat': No such file or directory\n"},
      {{"--speed\x1b[2J"}, 2, "corvane: unknown option '--speed" + fffd + "[2J'" + see},
      {{"\xFF\xFE" "16000"}, 2, "corvane: unexpected argument '" + fffd + fffd + "16000'" + see},
      {{"--copies", "\x1b[1m"}, 2, "corvane: --copies takes a number from 1 to 1024 or 'all', not '" + fffd + "[1m'" + see},
      {{"--report", "--chart", "no-such-folder/\x07.svg", "\x1b.dat"}, 1002,
       "corvane: cannot read '" + fffd + ".dat': No such file or directory\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments.back()));
    temp_dir dir;
    const run_result result = corvane_with(dir, r.arguments);
    EXPECT_EQ(result.status, r.status & 0xFF);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, r.err);
    EXPECT_EQ(acting_part(result.err), "") << testing::PrintToString(result.err);
  }
}

TEST(TerminalBytesTest, AChartAndAHistoryWithoutResultsAreNamedByTheTerminalRule) {
  temp_dir dir;
  write_file(dir / "desk.dat", result("Desk", "600.0000") + "\n");
  const std::string chart = "no-such-folder/\x1b]0;pwned\x07.svg";
  const run_result refused = corvane_with(dir, {"--report", "--chart", chart, "desk.dat"});
  EXPECT_EQ(refused.status, 903 & 0xFF);
  EXPECT_EQ(refused.err,
            "corvane: cannot write 'no-such-folder/" + fffd + "]0;pwned" + fffd + ".svg': No such file or directory\n");

  const std::string empty = "\x1b[2J\x9B.dat";
  write_file(dir / empty, "Desk\n");
  const run_result none = corvane_with(dir, {"--report", empty});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No benchmark results in " + fffd + "[2J" + fffd + ".dat.\n");
}

// A tab would move every column after it; each row's cells start in the
// same byte for names of one width.
TEST(TerminalBytesTest, ATabInANameKeepsTheColumns) {
  temp_dir dir;
  write_file(dir / "tabs.dat", result("Old\tXeon", "100.0000") + "\n" + result("New Xeon", "200.0000") + "\n");
  const run_result table = corvane_with(dir, {"--report", "tabs.dat"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.find('\t'), std::string::npos) << table.out;
  EXPECT_EQ(acting_part(table.out), "") << table.out;
  const std::vector<std::string> lines = lines_of(table.out);
  ASSERT_EQ(lines.size(), 4u) << table.out;
  EXPECT_EQ(lines[2], "New Xeon        1  200.0000  200.0000  200.0000   0.00%     1.000");
  EXPECT_EQ(lines[3], "Old" + fffd + "Xeon        1  100.0000  100.0000  100.0000   0.00%     0.500");
}

// Where a mount namespace can be had, the machine's files are swapped for
// hostile ones; else the real machine's name must be clean too.
TEST(TerminalBytesTest, TheEnvironmentWritesNoControlCharacter) {
  temp_dir dir;
  const run_result plain = corvane_with(dir, {"--environment"});
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(acting_part(plain.out.substr(0, plain.out.size() - 1), false), "") << plain.out;

  write_file(dir / "cpuinfo", std::string("processor\t: 0\nmodel name\t: Evil\x1b]0;pwned\x07\x1b[31m CPU\0\x7f\xC2\x9B" "1m\n", 58));
  write_file(dir / "os-release", "NAME=\"Deb\x1b[2Jian\x07\"\nVERSION_ID=\"12\x08\"\n");
  const std::string program = CORVANE_EXECUTABLE;
  const std::string command =
      "cd '" + dir.path().string() + "' && timeout 60 unshare --mount sh -c '"
      "mount --bind cpuinfo /proc/cpuinfo && mount --bind os-release /etc/os-release && exec " + program +
      " --environment' > name.txt 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "needs unshare and mount as root to give the program other facts";
  const std::string name = read_file(dir / "name.txt");
  ASSERT_TRUE(name.ends_with("\n")) << name;
  EXPECT_EQ(acting_part(name.substr(0, name.size() - 1), false), "") << testing::PrintToString(name);
  EXPECT_NE(name.find("Evil ]0;pwned [31m 1m"), std::string::npos) << testing::PrintToString(name);
  EXPECT_NE(name.find("Deb [2Jian"), std::string::npos) << testing::PrintToString(name);
}

}  // namespace
}  // namespace corvane::test
