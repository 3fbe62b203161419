// No file of a run may be another: a history, pi.tst, pi.out and the
// standard streams that meet under two names (a hard link, a symbolic link,
// a shell redirection) are refused before a byte is written, and every file
// stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// The history of a user who has run for a while, and the files of the last run.
const std::string history = "Desk PC\nDesk PC" + std::string(43, ' ') + "    600.0000    \n";
const std::string old_result = "ArcTangent(1 / 5)=0.1973\n";
const std::string old_timing = "Speed test data: dimension is     2\n";

void start_files(const temp_dir& dir) {
  write_file(dir / "corvane.dat", history);
  write_file(dir / "pi.out", old_result);
  write_file(dir / "pi.tst", old_timing);
}

// Runs the program under bash, bounded so that a run that waits on its own
// lock fails in a minute; "$@" is the program.
run_options under_shell(const std::string& command) {
  run_options options;
  options.wrapper = {"timeout", "60", "bash", "-c", command, "wrapper"};
  return options;
}

bool computed(const run_result& r) { return r.out.find("Calculating arctg(1/5).") != std::string::npos; }

TEST(OneFileTest, TwoNamesOfOneFileAreRefusedBeforeAnyByte) {
  struct row {
    const char* situation;
    std::function<void(const temp_dir&)> link;  // after the files are there
    const char* shell;                          // how the program is started
    int status;
    const char* reason;  // on standard error, when standard error is no file of the run
    const char* console;  // the last line of standard output, when it is no file of the run
  };
  auto hard_link = [](const char* target, const char* name) {
    return [=](const temp_dir& dir) {
      fs::remove(dir / name);
      fs::create_hard_link(dir / target, dir / name);
    };
  };
  auto symbolic_link = [](const char* target, const char* name) {
    return [=](const temp_dir& dir) {
      fs::remove(dir / name);
      fs::create_symlink(target, dir / name);
    };
  };
  auto nothing = [](const temp_dir&) {};
  const char* plain = "exec \"$@\"";
  const row rows[] = {
      {"corvane.dat a hard link of pi.out", hard_link("corvane.dat", "pi.out"), plain, 1001,
       "corvane: corvane.dat and pi.out are one file", " Error opening pi.out"},
      {"corvane.dat a link to pi.out", symbolic_link("pi.out", "corvane.dat"), plain, 1001,
       "corvane: corvane.dat and pi.out are one file", " Error opening pi.out"},
      {"pi.tst a link to corvane.dat", symbolic_link("corvane.dat", "pi.tst"), plain, 1000,
       "corvane: corvane.dat and pi.tst are one file", " Error opening pi.tst"},
      {"pi.tst a hard link of pi.out", hard_link("pi.out", "pi.tst"), plain, 1001,
       "corvane: pi.tst and pi.out are one file", " Error opening pi.out"},
      {"standard output appended to pi.out", nothing, "exec \"$@\" >>pi.out", 1001,
       "corvane: standard output and pi.out are one file", nullptr},
      {"standard output appended to pi.tst", nothing, "exec \"$@\" >>pi.tst", 1000,
       "corvane: standard output and pi.tst are one file", nullptr},
      {"standard output appended to the history", nothing, "exec \"$@\" >>corvane.dat", 1002,
       "corvane: standard output and corvane.dat are one file", nullptr},
      {"standard error appended to the history", nothing, "exec \"$@\" 2>>corvane.dat", 1002, nullptr,
       " Error opening corvane.dat for reading"},
      {"both streams appended to the history", nothing, "exec \"$@\" >>corvane.dat 2>&1", 1002, nullptr, nullptr},
      {"each stream appended to a file of its own", nothing, "exec \"$@\" >>pi.out 2>>corvane.dat", 1002, nullptr,
       nullptr},
      {"standard output through a link to the history", symbolic_link("corvane.dat", "log"),
       "exec \"$@\" >>log", 1002, "corvane: standard output and corvane.dat are one file", nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    temp_dir dir;
    start_files(dir);
    r.link(dir);
    const std::string before_history = read_file(dir / "corvane.dat"), before_result = read_file(dir / "pi.out"),
                      before_timing = read_file(dir / "pi.tst");
    const run_result result = run_corvane(dir.path(), long_run_input, under_shell(r.shell));
    EXPECT_EQ(result.status, r.status & 0xFF);
    const std::string status_line = "corvane: exit status " + std::to_string(r.status) + "\n";
    if (r.reason) {
      EXPECT_EQ(result.err, std::string(r.reason) + "\n" + status_line);
    }
    if (r.console) {
      EXPECT_EQ(result.out, std::string(r.console) + "\n") << "refused before the help text";
    }
    EXPECT_FALSE(computed(result));
    EXPECT_EQ(read_file(dir / "corvane.dat"), before_history) << "the history stays byte for byte";
    EXPECT_EQ(read_file(dir / "pi.out"), before_result);
    EXPECT_EQ(read_file(dir / "pi.tst"), before_timing);
  }
}

// The console's two streams may be one file, as a log of the whole run.
TEST(OneFileTest, ALogOfBothStreamsIsNoObstacle) {
  temp_dir dir;
  start_files(dir);
  const run_result r = run_corvane(dir.path(), "8\n", under_shell("exec \"$@\" >log 2>&1"));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file(dir / "log").find(" has been accepted."), std::string::npos);
  EXPECT_EQ(lines_of(read_file(dir / "pi.out")).size(), 5u);
}

// A history that is a link to a pi.out not there yet passes the first check,
// and becomes pi.out while the run computes.  It is refused when the closing
// step opens it: not read as a history, not locked (pi.out's lock is the
// run's own, and would be waited for ever), not appended to.
TEST(OneFileTest, AHistoryThatBecomesAnOutputFileIsRefusedWithoutAHang) {
  for (const char* target : {"pi.out", "pi.tst"}) {
    SCOPED_TRACE(std::string("corvane.dat a link to a missing ") + target);
    temp_dir dir;
    fs::create_symlink(target, dir / "corvane.dat");
    const run_result r = run_corvane(dir.path(), long_run_input, under_shell("exec \"$@\""));
    expect_failure(r, " Error opening corvane.dat for reading", 1002,
                   std::string("corvane: corvane.dat and ") + target + " are one file");
    EXPECT_EQ(lines_of(read_file(dir / "pi.out")).size(), 3u * 200 + 2) << "pi.out as the run wrote it";
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
  }
}

// A history that becomes the file of a standard stream while the run
// computes (moved away, and a link to the log put in its place) is refused
// when the closing step opens it, as the first look refuses it: 1002, both
// names on standard error where that is no file of the run, and no line
// more in the log.  The run is held by the fault shim at its first write to
// pi.out, after the first look, while the history is swapped.
TEST(OneFileTest, AHistoryThatBecomesAStreamsFileIsRefused) {
  struct row {
    const char* situation;
    const char* shell;
    const char* target;  // the log that corvane.dat becomes
    bool hard_link;
    const char* reason;  // on err.log, when standard error is not the history
  };
  const row rows[] = {
      {"a link to standard output's log", "exec \"$@\" >out.log 2>err.log", "out.log", false,
       "corvane: standard output and corvane.dat are one file"},
      {"a hard link of standard error's log", "exec \"$@\" >out.log 2>err.log", "err.log", true, nullptr},
      {"a link to the log of both streams", "exec \"$@\" >out.log 2>&1", "out.log", false, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    temp_dir dir;
    start_files(dir);
    run_options options = held_run(dir, {"FAULT_PAUSE_WRITE=pi.out"}, under_shell(r.shell));
    options.wrapper[1] = "600";  // the pause is the test's, and ends when the swap is done
    run_result result;
    std::thread run([&] { result = run_corvane(dir.path(), long_run_input, options); });
    EXPECT_TRUE(wait_until_held(dir));
    fs::rename(dir / "corvane.dat", dir / "saved.dat");
    if (r.hard_link)
      fs::create_hard_link(dir / r.target, dir / "corvane.dat");
    else
      fs::create_symlink(r.target, dir / "corvane.dat");
    release_run(dir);
    run.join();
    EXPECT_EQ(result.status, 1002 & 0xFF);
    EXPECT_EQ(read_file(dir / "saved.dat"), history);
    // The log as it stood when the history was opened: standard output's
    // ends with the duration's line, standard error's holds nothing but a
    // warning of a busy machine.
    const bool error_log = std::string(r.target) == "err.log";
    std::vector<std::string> log;
    for (const std::string& line : lines_of(read_file(dir / r.target)))
      if (!line.starts_with("corvane: the computation ran only ")) log.push_back(line);
    if (error_log) {
      EXPECT_TRUE(log.empty()) << log.front();
      EXPECT_TRUE(read_file(dir / "out.log").ends_with(" Error opening corvane.dat for reading\n"));
    } else {
      ASSERT_FALSE(log.empty());
      EXPECT_TRUE(log.back().starts_with("Duration is ")) << "a line after the history's opening: " << log.back();
    }
    if (r.reason) {
      EXPECT_TRUE(read_file(dir / "err.log").ends_with(std::string(r.reason) + "\ncorvane: exit status 1002\n"))
          << read_file(dir / "err.log");
    }
  }
}

}  // namespace
}  // namespace corvane::test
