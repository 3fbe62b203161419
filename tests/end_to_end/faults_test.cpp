// Every failure of the history file, provoked for real where a real means
// exists and through the preloaded fault shim where none does; and the
// history's survival of files in every shape, runs at the same time, and kills.
#include <filesystem>
#include <csignal>
#include <functional>
#include <thread>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

const std::string history_name = "corvane.dat";

// The setting replaces the whole environment list of the options, so a test that needs a second
// one has to append it to the result.
run_options with_fault(const std::string& setting) {
  run_options options;
  options.preload = CORVANE_FAULT_SHIM;
  options.environment = {setting};
  return options;
}

// The leading line feed ties the text to the start of a console line. The name is fixed, so this
// serves only histories whose last name is Desk.
bool shows_value(const run_result& r) { return r.out.find("\nBenchmark value for Desk is ") != std::string::npos; }

// Each row makes one step of the history update fail: opening, reading, closing, opening again to
// append, writing, flushing. The value is on the console only for the last two, because the run
// shows it before it appends.
TEST(FaultsTest, HistoryFileFailures) {
  struct row {
    const char* situation;
    std::function<void(const temp_dir&)> prepare;
    run_options options;
    const char* console;
    int status;
    const char* reason;  // the system's words, on standard error
    bool value_shown;
    bool line_written = false;  // the line reached the file, not the disk
  };
  auto history = [](const std::string& content) {
    return [content](const temp_dir& dir) { write_file(dir / "corvane.dat", content); };
  };
  const row rows[] = {
      {"a directory in its place", [](const temp_dir& dir) { fs::create_directory(dir / "corvane.dat"); }, {},
       " Error opening corvane.dat for reading", 1002, "corvane: corvane.dat: Is a directory", false},
      {"a device that never ends", [](const temp_dir& dir) { fs::create_symlink("/dev/full", dir / "corvane.dat"); },
       {}, " Error opening corvane.dat for reading", 1002, "corvane: corvane.dat is not a regular file", false},
      {"a read error", [](const temp_dir& dir) { fs::create_symlink("/proc/self/mem", dir / "corvane.dat"); }, {},
       " Error reading/writing benchmark file.", 912, "corvane: cannot read corvane.dat: Input/output error", false},
      {"a failing close", history("Desk\n"), with_fault("FAULT_CLOSE=corvane.dat"), " Error closing corvane.dat",
       1003, "corvane: cannot close corvane.dat: Input/output error", false},
      {"no opening for appending", history("Desk\n"), with_fault("FAULT_APPEND=corvane.dat"),
       " Error opening corvane.dat for writing", 1004, "corvane: corvane.dat: Input/output error", false},
      {"a full disk at the append", history("Desk\n"), with_fault("FAULT_WRITE=corvane.dat"),
       " Error reading/writing benchmark file.", 912, "corvane: cannot append to corvane.dat: No space left on device",
       true},
      {"a flush to the disk that fails", history("Desk\n"), with_fault("FAULT_FSYNC=corvane.dat"),
       " Error reading/writing benchmark file.", 912,
       "corvane: cannot flush corvane.dat to the disk: Input/output error", true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    temp_dir dir;
    r.prepare(dir);
    // The long input keeps the run above one second; a shorter run would leave the history alone
    // and meet none of these failures.
    const run_result result = run_corvane(dir.path(), long_run_input, r.options);
    // The process status keeps only the low eight bits, so 1002 arrives as 234 and 912 as 144; the
    // full number is checked on standard error.
    expect_failure(result, r.console, r.status, r.reason);
    EXPECT_EQ(shows_value(result), r.value_shown);
    // symlink_status does not follow links, so the rows with a directory or a link to a device are
    // left out. Following the link to /dev/full would have read_file read without end.
    if (fs::is_regular_file(fs::symlink_status(dir / "corvane.dat"))) {
      const std::string after = read_file(dir / "corvane.dat");
      EXPECT_EQ(after.substr(0, r.line_written ? 5 : std::string::npos), "Desk\n");
      // The 5 bytes are "Desk" and its line feed, the 67 are a line of 66 characters and its line
      // feed. After a failed flush the line stays in the file, so 72 bytes are expected; the other
      // rows must leave 5.
      EXPECT_EQ(after.size(), r.line_written ? 5u + 67u : 5u);
    }
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u) << "pi.tst is complete before the failure";
  }
}

TEST(FaultsTest, AnUnreadableHistoryFile) {
  SKIP_UNLESS_UNPRIVILEGED_RUNS();
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  // Root may read a file whatever its mode, so the missing permissions bite only in an
  // unprivileged run.
  fs::permissions(dir / "corvane.dat", fs::perms::none);
  run_options options;
  options.unprivileged = true;
  expect_failure(run_corvane(dir.path(), long_run_input, options), " Error opening corvane.dat for reading", 1002,
                 "corvane: corvane.dat: Permission denied");
}

// History files as editors and tools leave them: every existing byte stays,
// and the new line stands on a line of its own under the right name.
TEST(FaultsTest, HistoryFilesInEveryShapeKeepTheirLines) {
  struct row {
    const char* shape;
    std::string content;
    std::string separator;  // what the run adds before its line
    std::string name;
    std::string line_end = "\n";
  };
  std::string many;
  // Makes about 12.9 MB of history, so that the name has to be found behind a large amount of
  // older lines.
  for (int i = 0; i < 200000; ++i) many += "Machine " + std::to_string(i) + std::string(40, ' ') + "  1234.567\n";
  const row rows[] = {
      {"no line feed after the name", "Old\nDesk", "\n", "Desk"},
      {"CR LF line ends", "Old\r\nDesk\r\n", "", "Desk", "\r\n"},
      {"CR LF line ends, the last one missing", "Old\r\nDesk", "\r\n", "Desk", "\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" "Desk\n", "", "Desk"},
      {"a UTF-8 name cut at 50 bytes", std::string(49, 'n') + "\xC3\xA9\n", "", std::string(49, 'n')},
      {"a large history", many + "Desk\n", "", "Desk"},
      {"an empty file: a blank name", "", "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.shape);
    temp_dir dir;
    write_file(dir / "corvane.dat", r.content);
    const run_result result = run_corvane(dir.path(), long_run_input);
    ASSERT_EQ(result.status, 0);
    const std::string after = read_file(dir / "corvane.dat");
    // The old content must come back byte for byte, followed by the line end that was missing, if
    // one was. In the CR LF row without a last line end, that is CR LF too, as in the lines before
    // it.
    ASSERT_TRUE(after.starts_with(r.content + r.separator));
    const std::string added = after.substr(r.content.size() + r.separator.size());
    ASSERT_EQ(added.size(), 66u + r.line_end.size()) << added;
    // The name field is 50 bytes wide. In the row with 49 letters and a two-byte character, a
    // plain cut at 50 would split that character, so it is dropped whole and one space fills the
    // field. The byte-order mark must not count as part of the name.
    EXPECT_EQ(added.substr(0, 50), r.name + std::string(50 - r.name.size(), ' '));
    EXPECT_TRUE(added.ends_with(r.line_end));
    EXPECT_NE(result.out.find("Benchmark value for " + r.name + " is "), std::string::npos);
  }
}

// Four runs share one history through symbolic links. Each has a directory of its own because
// "pi.tst" and "pi.out" are written to the working directory and would otherwise collide.
TEST(FaultsTest, RunsFinishingTogetherEachAppendOneLine) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk");  // the first to append also ends this line
  std::vector<std::thread> runs;
  std::vector<run_result> results(4);
  for (std::size_t i = 0; i < results.size(); ++i) {
    fs::create_directory(dir / std::to_string(i));
    fs::create_symlink(dir / "corvane.dat", dir / std::to_string(i) / "corvane.dat");
    // The index is captured by value, since the loop changes it while the threads run. The results
    // vector has its full size already, so no element moves and each thread writes only its own.
    runs.emplace_back([&, i] { results[i] = run_corvane(dir / std::to_string(i), long_run_input); });
  }
  for (auto& run : runs) run.join();
  for (const auto& r : results) EXPECT_EQ(r.status, 0);
  const auto lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Desk");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 66u) << lines[i];
    // The 47 spaces are 46 that fill the name field and one before the value. A run that finds the
    // result line of another one last must take the name from it without the value.
    EXPECT_TRUE(lines[i].starts_with("Desk" + std::string(47, ' '))) << lines[i];
  }
}

// SIGKILL cannot be caught, so the run gets no chance to tidy up: the file must be valid at the
// moment of the kill, with the new line either absent or complete.
TEST(FaultsTest, AKilledRunLeavesTheHistoryWholeOrOneLineLonger) {
  for (bool after_the_write : {false, true}) {
    SCOPED_TRACE(after_the_write ? "killed after the append" : "killed before the append");
    temp_dir dir;
    write_file(dir / "corvane.dat", "Old\nDesk\n");
    run_options options = with_fault("FAULT_KILL=corvane.dat");
    if (after_the_write) options.environment.push_back("FAULT_KILL_AFTER=1");
    const run_result r = run_corvane(dir.path(), long_run_input, options);
    EXPECT_EQ(r.signal, SIGKILL);
    const std::string after = read_file(dir / "corvane.dat");
    if (!after_the_write) {
      EXPECT_EQ(after, "Old\nDesk\n");
    } else {
      // 9 bytes of old content and a line of 66 characters with its line feed make 76; a torn line
      // would be shorter.
      ASSERT_EQ(after.size(), 9u + 67u);
      EXPECT_TRUE(after.starts_with("Old\nDesk\nDesk "));
      EXPECT_EQ(after.back(), '\n');
    }
  }
}

}  // namespace
}  // namespace corvane::test
