// The program in hostile surroundings: files that are not files, closed or
// failing standard streams, a file-size limit, another run in the same
// directory or on the same history, names with control characters, and a
// run that is stopped while the clock runs.  None of them may lose or
// corrupt a file, or report a failure as success.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

// A wrapper that runs the program under a shell command; "$@" is the program.
std::vector<std::string> under_shell(const std::string& command) { return {"bash", "-c", command, "wrapper"}; }

// The line comes right after the start time on the console, so its absence shows that a run ended
// before the clock and the arithmetic began.
bool computed(const run_result& r) { return r.out.find("Calculating arctg(1/5).") != std::string::npos; }

TEST(SurroundingsTest, OutputFilesMustBeRegularAndDistinct) {
  struct row {
    const char* situation;
    std::function<void(const temp_dir&)> prepare;
    const char* console;
    int status;
    const char* reason;
  };
  // The returned lambda copies both pointers, since it is called long after this one has returned;
  // they point to string literals, which last as long as the program.
  auto link = [](const char* target, const char* name) {
    return [=](const temp_dir& dir) { fs::create_symlink(target, dir / name); };
  };
  // mkfifo() makes a pipe with no process at either end, so a plain open() for reading or for
  // writing alone would wait forever. ASSERT_EQ needs a function that returns void, which the
  // inner lambda is.
  auto fifo = [](const char* name) {
    return [=](const temp_dir& dir) { ASSERT_EQ(::mkfifo((dir / name).c_str(), 0666), 0); };
  };
  const row rows[] = {
      {"pi.out on /dev/zero", link("/dev/zero", "pi.out"), " Error opening pi.out", 1001,
       "corvane: pi.out is not a regular file"},
      {"pi.out on /dev/null", link("/dev/null", "pi.out"), " Error opening pi.out", 1001,
       "corvane: pi.out is not a regular file"},
      {"pi.out a FIFO", fifo("pi.out"), " Error opening pi.out", 1001, "corvane: pi.out is not a regular file"},
      {"pi.tst a FIFO", fifo("pi.tst"), " Error opening pi.tst", 1000, "corvane: pi.tst is not a regular file"},
      {"pi.tst on /dev/full", link("/dev/full", "pi.tst"), " Error opening pi.tst", 1000,
       "corvane: pi.tst is not a regular file"},
      {"pi.tst a link to pi.out",
       [](const temp_dir& dir) {
         // Both names lead to one regular file here, so a check of the file type alone would pass.
         // The failure carries pi.out's status 1001, not the 1000 of pi.tst.
         write_file(dir / "pi.out", "old\n");
         fs::create_symlink("pi.out", dir / "pi.tst");
       },
       " Error opening pi.out", 1001, "corvane: pi.tst and pi.out are one file"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    temp_dir dir;
    r.prepare(dir);
    const run_result result = run_corvane(dir.path(), "8\n");
    expect_failure(result, r.console, r.status, r.reason);
    EXPECT_FALSE(computed(result)) << "refused before any computing";
  }
}

TEST(SurroundingsTest, AHistoryThatIsNoFileNeverBlocks) {
  // Opening a FIFO to read blocks until a writer comes, and none ever does here. The second round
  // hides the FIFO behind a link, so looking at the type of the directory entry itself would not
  // be enough.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a link to a FIFO" : "a FIFO");
    temp_dir dir;
    ASSERT_EQ(::mkfifo((dir / (linked ? "fifo" : "corvane.dat")).c_str(), 0666), 0);
    if (linked) fs::create_symlink("fifo", dir / "corvane.dat");
    expect_failure(run_corvane(dir.path(), long_run_input), " Error opening corvane.dat for reading", 1002,
                   "corvane: corvane.dat is not a regular file");
  }
}

// A limit on the file size that the append crosses: the write is cut short,
// the next one fails, and the file is cut back to what it held.
TEST(SurroundingsTest, AFailedAppendLeavesNoPartOfALine) {
  temp_dir dir;
  // The loop runs to at least 102360 bytes, so resize() only cuts and never pads with NULs. The
  // line end before "Desk" closes the cut line, and the file holds 102366 bytes. The limit of
  // 102400 leaves 34 bytes, about half of a 67-byte result line.
  std::string history;
  while (history.size() < 100 * 1024 - 40) history += "An old line of the history, kept as it is.\n";
  history.resize(100 * 1024 - 40);
  history += "\nDesk\n";
  write_file(dir / "corvane.dat", history);
  run_options options;
  // bash counts this limit in blocks of 1024 bytes. A write that starts at the limit also raises
  // SIGXFSZ, which kills a process by default, so the expected "File too large" shows as well that
  // the program outlives the signal.
  options.wrapper = under_shell("ulimit -f 100 && exec \"$@\"");  // 100 KiB: pi.out fits, the new line does not
  const run_result r = run_corvane(dir.path(), long_run_input, options);
  expect_failure(r, " Error reading/writing benchmark file.", 912,
                 "corvane: cannot append to corvane.dat: File too large");
  // The measured value still reaches the console when it cannot be recorded.
  EXPECT_NE(r.out.find("\nBenchmark value for Desk is "), std::string::npos);
  EXPECT_EQ(read_file(dir / "corvane.dat"), history);
}

// A name line that another process adds while the run waits for the lock is
// the name the run copies, and stays in the file.  A terminal is told of
// the wait.
TEST(SurroundingsTest, TheNameIsReadUnderTheLock) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "in a pipe");
    temp_dir dir;
    write_file(dir / "corvane.dat", "Old name\n");
    // O_CLOEXEC matters: a flock() lock belongs to the open file description, and a copy of the
    // descriptor inherited by the run would keep the lock after close() here, so the run would
    // wait for itself. O_APPEND puts the later write at the end of the file.
    const int held = ::open((dir / "corvane.dat").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    run_options options;
    // script takes its command as one string, hence "$*" and not "$@"; -e passes on the command's
    // exit status, and /dev/null takes the transcript.
    if (terminal) options.wrapper = under_shell("exec script -qec \"$*\" /dev/null");
    run_result r;
    std::thread run([&] { r = run_corvane(dir.path(), long_run_input, options); });
    while (lines_of(read_file(dir / "pi.tst")).size() < 4) std::this_thread::sleep_for(50ms);
    // The fourth record of pi.tst, the duration, is already written, so the computation is over
    // and only the steps after it remain.
    std::this_thread::sleep_for(1500ms);  // the run now waits for the lock, and has for a second
    // flock() is advisory, so it does not hinder this write. The name must be in the file before
    // close() gives up the lock, or the run could read "Old name".
    ASSERT_EQ(::write(held, "New name\n", 9), 9);
    ::close(held);
    run.join();
    expect_name_added_under_the_lock(r, dir / "corvane.dat");
    const std::string waiting = "corvane: waiting for another run to finish with corvane.dat";
    // script passes on what the terminal received, standard error included, through its own
    // standard output, so both streams are searched. The comparison with `terminal` also demands
    // that the message is absent in a pipe.
    EXPECT_EQ((r.out + r.err).find(waiting) != std::string::npos, terminal) << r.out << r.err;
  }
}

TEST(SurroundingsTest, ASecondRunInTheSameDirectoryIsRefused) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_result first;
  // Two lines in pi.tst, the dimension and the start time, mean that the first run has its files
  // open and has started its clock. `first` may be read only after join().
  std::thread run([&] { first = run_corvane(dir.path(), long_run_input); });
  while (lines_of(read_file(dir / "pi.tst")).size() < 2) std::this_thread::sleep_for(20ms);
  const run_result second = run_corvane(dir.path(), long_run_input);
  run.join();
  expect_failure(second, " Error opening pi.tst", 1000, "corvane: another run is using pi.tst and pi.out in this directory");
  EXPECT_FALSE(computed(second));
  EXPECT_LT(second.seconds, 1.0) << "refused at once";
  EXPECT_EQ(first.status, 0) << first.out << first.err;  // verified: its files were its own
  // "Desk" and the one result of the first run; the refused run adds nothing.
  EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u);
}

// open() returns the lowest free descriptor. With 1 or 2 closed, the next file opened could take
// that number, and console text or messages would then land in it.
TEST(SurroundingsTest, ClosedStandardDescriptorsTakeNoFile) {
  {
    SCOPED_TRACE("standard output closed");
    temp_dir dir;
    run_options options;
    options.wrapper = under_shell("exec \"$@\" >&-");
    const run_result r = run_corvane(dir.path(), "8\n", options);
    EXPECT_EQ(r.status, 0);
    const auto records = lines_of(read_file(dir / "pi.tst"));
    ASSERT_EQ(records.size(), 4u) << read_file(dir / "pi.tst");
    EXPECT_TRUE(records[0].starts_with("Speed test data: dimension is "));
  }
  {
    SCOPED_TRACE("standard error closed");
    temp_dir dir;
    // A directory in the place of pi.out makes the run fail after pi.tst is created, so there is a
    // message to write while descriptor 2 is closed.
    fs::create_directory(dir / "pi.out");
    run_options options;
    options.wrapper = under_shell("exec \"$@\" 2>&-");
    const run_result r = run_corvane(dir.path(), "8\n", options);
    // A parent sees only the low eight bits of an exit status: 1001 - 3 * 256 = 233.
    EXPECT_EQ(r.status, 1001 & 0xFF);
    EXPECT_EQ(read_file(dir / "pi.tst"), "") << "the status line went nowhere";
  }
  {
    SCOPED_TRACE("standard input closed");
    temp_dir dir;
    run_options options;
    options.close_stdin = true;
    expect_failure(run_corvane(dir.path(), "8\n", options), " Invalid value specified.", 901);
    // The digit count is read before any output file is created.
    EXPECT_FALSE(fs::exists(dir / "pi.tst"));
  }
}

TEST(SurroundingsTest, ANonBlockingInputIsWaitedFor) {
  temp_dir dir;
  run_options options;
  // The flag sits on the pipe's open file description and so survives execv(). For the first half
  // second a read fails with EAGAIN, which must not pass for the end of the input. With python3
  // -c, sys.argv[1] is the first word of "$@", the program.
  options.wrapper = under_shell(
      "(sleep 0.5; echo 8) | python3 -c 'import fcntl, os, sys; fcntl.fcntl(0, fcntl.F_SETFL, os.O_NONBLOCK); "
      "os.execv(sys.argv[1], sys.argv[1:])' \"$@\"");
  const run_result r = run_corvane(dir.path(), "", options);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("8  has been accepted."), std::string::npos);
}

// Every write to /dev/full fails with ENOSPC. The exact comparison of standard error also checks
// that the failure is told once, however many lines were lost.
TEST(SurroundingsTest, AFailedStandardOutputEndsWith903) {
  {
    SCOPED_TRACE("--help");
    temp_dir dir;
    run_options options;
    options.wrapper = under_shell("exec \"$@\" >/dev/full");
    options.arguments = {"--help"};
    const run_result r = run_corvane(dir.path(), "", options);
    EXPECT_EQ(r.status, 903 & 0xFF);
    EXPECT_EQ(r.err, "corvane: standard output failed: No space left on device\ncorvane: exit status 903\n");
  }
  {
    SCOPED_TRACE("a run");
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options;
    options.wrapper = under_shell("exec \"$@\" >/dev/full");
    const run_result r = run_corvane(dir.path(), long_run_input, options);
    EXPECT_EQ(r.status, 903 & 0xFF);
    EXPECT_EQ(r.err, "corvane: standard output failed: No space left on device\ncorvane: exit status 903\n");
    EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u) << "the history keeps its entry";
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
  }
}

TEST(SurroundingsTest, ControlCharactersOfANameNeverReachTheTerminal) {
  temp_dir dir;
  // The s suffix keeps the bytes after the NUL. "1m" stands apart because a hex escape takes every
  // hex digit that follows, and \x9B1 would be one escape.
  const std::string name = "\x1b]0;owned\x07\x1b[2JDe\0sk\rPC\xC2\x9B"s + "1m";
  const std::string history = "Old\n" + name + "\n";
  write_file(dir / "corvane.dat", history);
  const run_result r = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(r.status, 0) << r.err;
  // Six replacements: ESC, BEL, ESC, NUL, CR and U+009B. The last is two bytes in the file but one
  // character, so it gives one U+FFFD.
  const std::string shown = "\xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD[2JDe\xEF\xBF\xBDsk\xEF\xBF\xBDPC\xEF\xBF\xBD" "1m";
  EXPECT_NE(r.out.find("\nBenchmark value for " + shown + " is "), std::string::npos) << r.out;
  const std::string file = read_file(dir / "corvane.dat");
  // A result line is the name padded to 50 bytes, a space, 11 for the value, four spaces and the
  // line end: 67. The padding counts the raw bytes, not the characters shown.
  ASSERT_EQ(file.size(), history.size() + 67);
  EXPECT_EQ(file.substr(history.size(), name.size()), name) << "the history keeps the bytes";
}

// A raw 0x9B is CSI to a terminal, DEL is no text, U+202E turns the rest
// of the line around, and a code page's byte is no UTF-8: the console and
// the report's table show each as U+FFFD, and the history keeps them.
TEST(SurroundingsTest, BytesThatAreNoTextNeverReachTheTerminal) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string name = "Desk\x9B" "2J \x7F" "PC \xE2\x80\xAE" "cba B\xFCro";
  // The three bytes of U+202E become one replacement, as do the lone bytes 0x9B, 0x7F and 0xFC.
  const std::string shown = "Desk" + fffd + "2J " + fffd + "PC " + fffd + "cba B" + fffd + "ro";
  temp_dir dir;
  const std::string history = name + "\n";
  write_file(dir / "corvane.dat", history);
  const run_result r = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nBenchmark value for " + shown + " is "), std::string::npos) << r.out;
  const std::string file = read_file(dir / "corvane.dat");
  ASSERT_EQ(file.size(), history.size() + 67);
  EXPECT_EQ(file.substr(history.size(), name.size()), name) << "the history keeps the bytes";

  run_options options;
  options.arguments = {"--report", "corvane.dat"};
  const run_result table = run_corvane(dir.path(), "", options);
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> rows = lines_of(table.out);
  const auto heading = std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("environment "); });
  // The check of heading + 1 guards heading[1] below, the table's only data row.
  ASSERT_TRUE(heading != rows.end() && heading + 1 != rows.end()) << table.out;
  const std::string& row = heading[1];
  EXPECT_TRUE(row.starts_with(shown + "  ")) << row;
  // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so U+FFFD counts as one
  // column and not three.
  const auto columns = [](std::string_view text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  };
  // Both cuts end at the right edge of the column: after the "s" of "runs", and after the "1" of
  // the single run.
  EXPECT_EQ(columns(heading->substr(0, heading->find("runs") + 4)), columns(row.substr(0, row.find(" 1 ") + 2)))
      << "the runs column still lines up:\n" << table.out;
}

TEST(SurroundingsTest, AStoppedRunIsTold) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_options options;
  // A shell without job control gives a background command /dev/null as input unless it is
  // redirected, hence <&0. The final wait hands on the run's exit status.
  options.wrapper = under_shell("\"$@\" <&0 & pid=$!; sleep 0.7; kill -STOP $pid; sleep 3; kill -CONT $pid; wait $pid");
  const run_result r = run_corvane(dir.path(), long_run_input, options);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double seconds = recorded_duration(lines_of(read_file(dir / "pi.tst")));
  // The recorded duration is elapsed time, so the three stopped seconds count.
  EXPECT_GT(seconds, 3.0);
  std::smatch found;
  ASSERT_TRUE(std::regex_match(r.clock_warning, found,
                               std::regex("corvane: the computation ran only (\\d+) % of the measured ([0-9.]+) s \\(the "
                                          "machine was busy or the process was stopped\\); this value understates "
                                          "the machine\n")))
      << r.clock_warning;
  // Three stopped seconds are over 10 % of any duration below 30 s; of 5 s measured, at most 2 s,
  // or 40 %, would be left for computing.
  EXPECT_LT(std::stoi(found[1]), 90);
  EXPECT_NEAR(std::stod(found[2]), seconds, 0.01);
  EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u) << "the value is recorded as always";
}

}  // namespace
}  // namespace corvane::test
