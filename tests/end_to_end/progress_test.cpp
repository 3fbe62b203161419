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

// A tmux server of its own, on a socket in the test's directory,
// with a window of `columns` that runs `command` there once the test has
// started to record what the window is sent.
class tmux_window {
 public:
  tmux_window(const temp_dir& dir, int columns, const std::string& command)
      : tmux_("cd '" + dir.path().string() + "' && timeout 30 tmux -f /dev/null -S '" + (dir / "tmux.socket").string() +
              "' ") {
    started_ = run("new-session -d -s run -x " + std::to_string(columns) + " -y 60 \"while [ ! -e go ]; do sleep 0.05; "
                   "done; " + command + "; echo; echo ended; exec cat\" && " + tmux_ +
                   "pipe-pane -t run -o 'cat > sent' && touch go");
  }
  ~tmux_window() { run("kill-server"); }
  tmux_window(const tmux_window&) = delete;
  tmux_window& operator=(const tmux_window&) = delete;

  bool started() const { return started_; }

  // The screen once the command has ended and tmux has drawn all of it,
  // each line wrapped by the window joined again; "" after three minutes.
  std::string screen_after_end(const temp_dir& dir) const {
    for (int poll = 0; poll < 3600; ++poll) {
      if (std::system((tmux_ + "capture-pane -p -J -t run > screen 2>/dev/null").c_str()) == 0 && read_file(dir / "screen").find("\nended\n") != std::string::npos) return read_file(dir / "screen");
      run_here("sleep 0.05");
    }
    return "";
  }

 private:
  bool run(const std::string& tmux_command) const { return run_here(tmux_ + tmux_command); }
  static bool run_here(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::string tmux_;
  bool started_ = false;
};

// The status lines drawn in what a terminal was sent: each text between a
// CR that starts no line end and the erasure after it.
std::vector<std::string> status_lines(const std::string& sent) {
  std::vector<std::string> lines;
  for (std::size_t i = sent.find('\r'); i != std::string::npos; i = sent.find('\r', i + 1)) {
    const std::size_t end = sent.find("\033[K", i);
    if (end != std::string::npos && sent.find('\n', i) > end && end > i + 1) lines.push_back(sent.substr(i + 1, end - i - 1));
  }
  return lines;
}

// A status line that wrapped would leave its first rows on the screen,
// which the next redraw's CR and erasure cannot reach.
TEST(TerminalProgressTest, NoRowOfTheStatusLineStaysOnANarrowTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux (Debian: tmux)";
  for (const int columns : {10, 40, 60}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    const tmux_window window(dir, columns,
                             "echo " + std::to_string(long_run_digits) + " | timeout 170 " + CORVANE_EXECUTABLE +
                                 " > console.txt; echo \\$? > status");
    ASSERT_TRUE(window.started());
    const std::string screen = window.screen_after_end(dir);
    ASSERT_NE(screen, "") << "the run did not end within three minutes";
    EXPECT_EQ(read_file(dir / "status"), "0\n");

    const std::vector<std::string> drawn = status_lines(read_file(dir / "sent"));
    ASSERT_FALSE(drawn.empty()) << "no status line was drawn";
    for (const std::string& line : drawn) EXPECT_LT(line.size(), static_cast<std::size_t>(columns)) << line;
    // Only the messages on standard error stay, each a line of its own.
    for (std::string line : lines_of(screen)) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty() && line != "ended") {
        EXPECT_TRUE(line.starts_with("corvane: ")) << "a stale row: '" << line << "'\n" << screen;
      }
    }
  }
}

}  // namespace
}  // namespace corvane::test
