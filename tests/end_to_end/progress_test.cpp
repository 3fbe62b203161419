#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

// The terminal's bytes less every status line drawn and cleared on it, with
// the terminal's CR LF line ends made plain again.
std::string without_status_lines(const std::string& typescript) {
  std::string text;
  for (std::size_t i = 0; i < typescript.size(); ++i) {
    if (typescript[i] == '\r' && i + 1 < typescript.size() && typescript[i + 1] != '\n') {
      const std::size_t end = typescript.find("\033[K", i);
      if (end != std::string::npos && typescript.find('\n', i) > end) {
        i = end + 2;
        continue;
      }
    }
    if (typescript[i] == '\r' && i + 1 < typescript.size() && typescript[i + 1] == '\n') continue;
    text += typescript[i];
  }
  return text;
}

// The lines of a console, with the times of day and the duration taken out.
std::vector<std::string> timeless(const std::string& console) {
  std::vector<std::string> lines = lines_of(console);
  for (auto& line : lines)
    for (const char* timed : {"Start time ", "End time   ", "Duration is ", "Benchmark value for "})
      if (line.starts_with(timed)) line = timed;
  return lines;
}

TEST(TerminalProgressTest, ATerminalShowsTheStatusLineAndKeepsEveryConsoleLine) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1) for a pseudo-terminal";
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const std::string command = "cd '" + dir.path().string() + "' && script -qec \"echo " +
                              std::to_string(long_run_digits) + " | " + CORVANE_EXECUTABLE +
                              " 2>&1\" typescript </dev/null >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string typescript = read_file(dir / "typescript");
  // script(1) writes a line of its own before and after the session.
  if (typescript.starts_with("Script started")) typescript.erase(0, typescript.find('\n') + 1);
  const std::size_t footer = typescript.rfind("\nScript done");
  if (footer != std::string::npos) typescript.erase(footer);
  EXPECT_NE(typescript.find("\rarctg(1/5): "), std::string::npos) << "no status line shown";
  EXPECT_NE(typescript.find("\rarctg(1/239): "), std::string::npos) << "no status line shown";
  EXPECT_NE(typescript.find(" term pairs, "), std::string::npos);

  temp_dir plain;
  write_file(plain / "corvane.dat", "Desk\n");
  const run_result piped = run_corvane(plain.path(), long_run_input);
  EXPECT_EQ(piped.err, "") << "nothing goes to standard error when it is no terminal";
  // The terminal also shows the verdict on "pi.out", on standard error.
  std::vector<std::string> shown = timeless(without_status_lines(typescript));
  const auto verdict = std::find_if(shown.begin(), shown.end(),
                                    [](const std::string& line) { return line.starts_with("corvane: pi.out verified: "); });
  ASSERT_NE(verdict, shown.end());
  shown.erase(verdict);
  // A loaded test machine may take the processor from the run, which says so
  // on standard error too; that line is the machine's, not the test's.
  std::erase_if(shown, [](const std::string& line) { return line.starts_with("corvane: the computation ran only "); });
  EXPECT_EQ(shown, timeless(piped.out));
}

}  // namespace
}  // namespace corvane::test
