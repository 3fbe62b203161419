#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "history/history_file.hpp"
#include "tests/end_to_end/e2e.hpp"
#include "tests/support/utf16.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// The value field of the run in `dir` that its console shows, when the
// run's duration record allows it.
std::string expected_value(const temp_dir& dir, const run_result& run) {
  return allowed_value_field(dir, last_line(run));
}

// Checks an appended line against its name and the value field of its run.
void expect_history_line(const std::string& line, const std::string& name, const std::string& value) {
  ASSERT_EQ(line.size(), 66u) << line;
  EXPECT_EQ(line, name + " " + value);
}

TEST(HistoryFileTest, AnUpdatingRunAppendsOneLineUnderTheCopiedName) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Old machine\nMy desk PC\n");
  const run_result r = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Old machine");
  EXPECT_EQ(lines[1], "My desk PC");
  expect_history_line(lines[2], "My desk PC" + std::string(40, ' '), expected_value(dir, r));

  const auto console = lines_after_help(r);
  ASSERT_GE(console.size(), 2u);
  EXPECT_EQ(console[console.size() - 2], "");
  EXPECT_EQ(console.back(), "Benchmark value for My desk PC is " + lines[2].substr(51));
}

TEST(HistoryFileTest, ALongNameIsCutToFiftyAndCopiedForward) {
  temp_dir dir;
  const std::string name = "A very long name of a computing environment, longer than fifty characters";
  write_file(dir / "corvane.dat", name + "\n");
  const run_result first_run = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(first_run.status, 0);
  const std::string first = expected_value(dir, first_run);
  const run_result second_run = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(second_run.status, 0);
  const std::string second = expected_value(dir, second_run);
  const auto lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], name);
  expect_history_line(lines[1], name.substr(0, 50), first);
  expect_history_line(lines[2], name.substr(0, 50), second);
}

// A history that Windows PowerShell 5 started (UTF-16LE after its mark, CR
// LF) stays UTF-16LE: the new line is appended in it, and the console shows
// the name in UTF-8.  Two runs copy the name forward.
TEST(HistoryFileTest, AUtf16HistoryStaysUtf16) {
  temp_dir dir;
  const std::u16string name = u"B\u00fcro-PC \U0001F680";
  const std::string start = utf16_file(name + u"\r\n");
  write_file(dir / "corvane.dat", start);
  for (int run = 1; run <= 2; ++run) {
    const run_result r = run_corvane(dir.path(), long_run_input);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string value = expected_value(dir, r);
    EXPECT_EQ(last_line(r), "Benchmark value for B\xC3\xBCro-PC \xF0\x9F\x9A\x80 is " + value);
    const std::string after = read_file(dir / "corvane.dat");
    ASSERT_EQ(after.size(), start.size() + run * 68u * 2);
    std::u16string line = name + std::u16string(50 - name.size(), u' ') + u' ';
    line.append(value.begin(), value.end());
    EXPECT_TRUE(after.ends_with(utf16_bytes(line + u"\r\n")));
  }
}

// What a power cut or a torn write left at the end of the file stays as it
// is; the name comes from the last line before it, and the new line is
// whole and aligned after it.
TEST(HistoryFileTest, DebrisAtTheEndKeepsTheNameAndEveryByte) {
  struct row {
    const char* label;
    std::string start;
    bool utf16;
  };
  const row rows[] = {
      {"NUL debris", "Old\nDesk\n" + std::string(67, '\0'), false},
      {"a torn UTF-16 unit", utf16_file(u"Old\r\nDesk\r\n") + "\x20", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    temp_dir dir;
    write_file(dir / "corvane.dat", r.start);
    const run_result run = run_corvane(dir.path(), long_run_input);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string value = expected_value(dir, run);
    EXPECT_EQ(last_line(run), "Benchmark value for Desk is " + value);
    const std::string line = "Desk" + std::string(46, ' ') + " " + value;
    const std::string expected =
        r.utf16 ? r.start + '\0' + utf16_bytes(u"\r\n" + std::u16string(line.begin(), line.end()) + u"\r\n")
                : r.start + "\n" + line + "\n";
    EXPECT_EQ(read_file(dir / "corvane.dat"), expected);
  }
}

// A rate line that a crash cut short, or whose value became NUL debris,
// still names nothing: a plain run takes the name before it, and its own
// line holds no NUL.
TEST(HistoryFileTest, ATornRateLineNeverNamesTheEnvironment) {
  const std::string marked = "Desk PC [4 copies]";
  struct row {
    const char* label;
    std::string start;
  };
  const row rows[] = {
      {"a value cut short", "Desk\n" + marked + std::string(50 - marked.size(), ' ') + "   1234.5"},
      {"NUL debris in place of the value", "Desk\n" + marked + std::string(48, '\0')},
      {"NUL debris, then a line end", "Desk\n" + marked + std::string(48, '\0') + "\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    temp_dir dir;
    write_file(dir / "corvane.dat", r.start);
    const run_result run = run_corvane(dir.path(), long_run_input);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string value = expected_value(dir, run);
    EXPECT_EQ(last_line(run), "Benchmark value for Desk is " + value);
    const std::string file = read_file(dir / "corvane.dat");
    ASSERT_TRUE(file.starts_with(r.start));
    const std::string added = file.substr(r.start.size());
    EXPECT_EQ(added, (r.start.ends_with("\n") ? "" : "\n") + ("Desk" + std::string(46, ' ') + " " + value + "\n"));
  }
}

// An append-only history (chattr +a) cannot be cut back after a failed
// append.  The part of the line that stays gets a line end and the name
// again where those can be written, standard error tells what stays, and
// the next run still takes the name before it.
TEST(HistoryFileTest, APartOfALineThatCannotBeCutBackIsNoName) {
  std::string near_limit;  // 100 KiB less a part of the new line
  while (near_limit.size() < 100 * 1024 - 40) near_limit += "An old line of the history, kept as it is.\n";
  near_limit.resize(100 * 1024 - 40);
  const std::string line_start = "Desk" + std::string(46, ' ') + " ";
  struct row {
    const char* label;
    std::string start;
    run_options options;
    std::string left, reason;
  };
  run_options file_size_limit, short_write;
  file_size_limit.wrapper = {"bash", "-c", "ulimit -f 100 && exec \"$@\"", "wrapper"};
  short_write.preload = CORVANE_FAULT_SHIM;
  short_write.environment = {"FAULT_SHORT_WRITE=corvane.dat"};
  const row rows[] = {
      {"a file-size limit: the line end does not fit either", near_limit + "\nDesk\n", file_size_limit,
       line_start.substr(0, 34),
       "corvane: cannot append to corvane.dat: File too large\n"
       "corvane: the failed append could not be cut back (Operation not permitted) nor its line ended (File too "
       "large); its part of a line stays at the end of corvane.dat, and no later run takes it for the name"},
      {"a full disk that frees again: the line is ended and the name follows", "Old\nDesk\n", short_write,
       line_start.substr(0, 33) + "\nDesk\n",
       "corvane: cannot append to corvane.dat: No space left on device\n"
       "corvane: the failed append could not be cut back (Operation not permitted); its part of a line stays in "
       "corvane.dat as a line of its own, the name follows it again, and no later run takes it for the name"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    temp_dir dir;
    const fs::path history = dir / "corvane.dat";
    write_file(history, r.start);
    const std::string attribute = "chattr +a '" + history.string() + "' 2>/dev/null";
    if (std::system(attribute.c_str()) != 0) GTEST_SKIP() << "chattr +a is refused here (it needs root and ext4 or the like)";
    struct append_only_guard {
      fs::path file;
      ~append_only_guard() {
        if (std::system(("chattr -a '" + file.string() + "'").c_str()) != 0) ADD_FAILURE() << "chattr -a failed";
      }
    } guard{history};
    const run_result failed = run_corvane(dir.path(), long_run_input, r.options);
    expect_failure(failed, " Error reading/writing benchmark file.", 912, r.reason);
    ASSERT_EQ(read_file(history), r.start + r.left) << "every byte stays, and the part of the line";

    const run_result next = run_corvane(dir.path(), long_run_input);
    ASSERT_EQ(next.status, 0) << next.err;
    const std::string value = expected_value(dir, next);
    EXPECT_EQ(last_line(next), "Benchmark value for Desk is " + value);
    const std::string file = read_file(history);
    ASSERT_TRUE(file.starts_with(r.start + r.left));
    EXPECT_TRUE(file.ends_with("\n" + line_start + value + "\n")) << file.substr(r.start.size());
  }
}

// The new line is on the disk before the run ends: the history file is
// flushed after the append, and nothing is written to it after the flush.
TEST(HistoryFileTest, TheAppendedLineIsFlushedToTheDisk) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace(1) to see the calls";
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_options options;
  options.wrapper = {"strace", "-qq", "-e", "trace=write,fsync,fdatasync,close", "-o", (dir / "trace").string()};
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak check cannot run under a tracer
  ASSERT_EQ(run_corvane(dir.path(), long_run_input, options).status, 0);
  const std::vector<std::string> calls = lines_of(read_file(dir / "trace"));
  const auto append = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& call) {
                                     return call.starts_with("write(") && call.find(", \"Desk   ") != std::string::npos;
                                   });
  ASSERT_NE(append, calls.end()) << read_file(dir / "trace");
  const std::string fd = append->substr(6, append->find(',') - 6);  // write(fd, ...
  ASSERT_NE(append + 1, calls.end());
  EXPECT_TRUE((append[1].starts_with("fsync(" + fd + ")") || append[1].starts_with("fdatasync(" + fd + ")")) &&
              append[1].ends_with("= 0"))
      << append[1];
  // Nothing more is written to the history while it is open; once closed,
  // its number may serve another descriptor (a sanitizer's pipe at exit).
  for (auto call = append + 1; call != calls.end() && !call->starts_with("close(" + fd + ")"); ++call)
    EXPECT_FALSE(call->starts_with("write(" + fd + ","));
}

// A run under strace, tracing its reads: its result and the bytes that
// those of "corvane.dat" got.
std::pair<run_result, long long> run_counting_history_reads(const temp_dir& dir) {
  run_options options;
  options.wrapper = {"strace", "-qq", "-f", "-y", "-e", "trace=read,pread64,readv,preadv", "-o", (dir / "trace").string()};
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak check cannot run under a tracer
  const run_result run = run_corvane(dir.path(), long_run_input, options);
  long long read_bytes = 0;
  for (const std::string& call : lines_of(read_file(dir / "trace"))) {
    if (call.find("corvane.dat>") == std::string::npos) continue;
    const std::size_t equals = call.rfind("= ");
    if (equals != std::string::npos) read_bytes += std::max(0LL, std::atoll(call.c_str() + equals + 2));
  }
  return {run, read_bytes};
}

// A long history is read at its start and its end alone: what a run reads
// of it stays the same however long it grows, the name is the last line's,
// and every byte stays.
TEST(HistoryFileTest, ALongHistoryIsReadAtItsEndAlone) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace(1) to see the reads";
  const std::string old_line = "Old PC" + std::string(44, ' ') + "    600.0000    \n";
  struct row {
    const char* label;
    std::string start, name, line_end;
  };
  std::string results;
  for (int i = 0; i < 300000; ++i) results += old_line;  // 20 MB
  const row rows[] = {
      {"results, then a new name", "Old PC\n" + results + "Desk PC\n", "Desk PC", "\n"},
      {"results in CR LF", "Old PC\r\n" + [&] {
         std::string crlf;
         for (int i = 0; i < 300000; ++i) crlf += old_line.substr(0, 66) + "\r\n";
         return crlf;
       }(), "Old PC", "\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    temp_dir dir;
    write_file(dir / "corvane.dat", r.start);
    const auto [run, read_bytes] = run_counting_history_reads(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string value = expected_value(dir, run);
    EXPECT_EQ(last_line(run), "Benchmark value for " + r.name + " is " + value);
    EXPECT_GT(read_bytes, 0) << read_file(dir / "trace");
    EXPECT_LT(read_bytes, 200 * 1024) << "bytes read of a history of " << r.start.size();
    const std::string file = read_file(dir / "corvane.dat");
    ASSERT_TRUE(file.starts_with(r.start));
    EXPECT_EQ(file.substr(r.start.size()),
              r.name + std::string(50 - r.name.size(), ' ') + " " + value + r.line_end);
  }
}

// A history whose end is a hole of gigabytes (a sparse file, as a crash
// may leave one) is read without the hole: the name is the last line's
// before it, and the new line follows the hole, which stays.
TEST(HistoryFileTest, AHoleAtTheEndIsNotRead) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs strace(1) to see the reads";
  constexpr std::uintmax_t hole_end = std::uintmax_t{4} << 30;
  const std::string start = "Old PC\nDesk\n";
  temp_dir dir;
  write_file(dir / "corvane.dat", start);
  fs::resize_file(dir / "corvane.dat", hole_end);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "corvane.dat").c_str(), &info), 0);
  if (static_cast<std::uintmax_t>(info.st_blocks) * 512 >= hole_end) GTEST_SKIP() << "no sparse files here";
  const auto [run, read_bytes] = run_counting_history_reads(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string value = expected_value(dir, run);
  EXPECT_EQ(last_line(run), "Benchmark value for Desk is " + value);
  EXPECT_GT(read_bytes, 0) << read_file(dir / "trace");
  EXPECT_LT(read_bytes, 1 << 20) << "bytes read of a history of " << hole_end;
  const std::string line = "\nDesk" + std::string(46, ' ') + " " + value + "\n";
  ASSERT_EQ(fs::file_size(dir / "corvane.dat"), hole_end + line.size());
  std::ifstream file(dir / "corvane.dat", std::ios::binary);
  std::string tail(line.size() + 1, '?');
  file.seekg(static_cast<std::streamoff>(hole_end - 1));
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, std::string(1, '\0') + line);
}

TEST(HistoryFileTest, AShortRunLeavesTheFileAlone) {
  temp_dir dir;
  const std::string content = "My desk PC";  // not even a line end is added
  write_file(dir / "corvane.dat", content);
  const run_result r = run_corvane(dir.path(), "4\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(last_line(r), "Computation duration is less than 1 second: corvane.dat has not been updated.");
  EXPECT_EQ(read_file(dir / "corvane.dat"), content);

  temp_dir empty;  // no history file is needed either
  EXPECT_EQ(run_corvane(empty.path(), "4\n").status, 0);
  EXPECT_FALSE(fs::exists(empty / "corvane.dat"));
}

TEST(HistoryFileTest, AMissingFileCannotBeRead) {
  temp_dir dir;
  const run_result r = run_corvane(dir.path(), long_run_input);
  expect_failure(r, " Error opening corvane.dat for reading", 1002, "corvane: corvane.dat: No such file or directory");
  EXPECT_FALSE(fs::exists(dir / "corvane.dat"));
  EXPECT_EQ(lines_of(read_file(dir / "pi.out")).size(), 3u * 200 + 2);  // complete before the failure
  EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
}

// The history is opened at the end: one made while the run computes takes
// its value, as the early warning says it would.
TEST(HistoryFileTest, AFileMadeWhileTheRunComputesIsRecorded) {
  temp_dir dir;
  run_result r;
  std::thread run([&] { r = run_corvane(dir.path(), long_run_input, held_run(dir, {"FAULT_PAUSE_WRITE=pi.out"})); });
  const bool held = wait_until_held(dir);
  if (held) write_file(dir / "corvane.dat", "Desk\n");
  release_run(dir);
  run.join();
  ASSERT_TRUE(held);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.history_warning.find("corvane.dat is missing, so this run's benchmark value will not be recorded unless "
                                   "it is made before the run ends"),
            std::string::npos)
      << r.history_warning;
  const auto lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 2u);
  expect_history_line(lines[1], "Desk" + std::string(46, ' '), expected_value(dir, r));
}

TEST(HistoryFileTest, AWriteProtectedFileShowsTheValueThenFails) {
  SKIP_UNLESS_UNPRIVILEGED_RUNS();
  temp_dir dir;
  write_file(dir / "corvane.dat", "My desk PC\n");
  fs::permissions(dir / "corvane.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  run_options options;
  options.unprivileged = true;
  const run_result r = run_corvane(dir.path(), long_run_input, options);
  expect_failure(r, " Error reading/writing benchmark file.", 912,
                 "corvane: cannot append to corvane.dat: Permission denied");
  const auto console = lines_of(r.out);
  ASSERT_GE(console.size(), 2u);
  EXPECT_TRUE(console[console.size() - 2].starts_with("Benchmark value for My desk PC is ")) << r.out;
  EXPECT_EQ(read_file(dir / "corvane.dat"), "My desk PC\n");
}

// A history that the closing step will not record the value in is told
// before the computation, in one line, with the reason; the run and its
// status stay as they are.  The limits of open descriptors frame the four
// files that the closing step holds at once: pi.tst, pi.out and the
// history's two handles, beside the three standard streams.
TEST(HistoryFileTest, AnUnfitHistoryIsToldBeforeTheComputation) {
  struct row {
    const char* situation;
    std::function<void(const temp_dir&)> prepare;  // after a history "Desk" is there
    bool unprivileged;
    const char* limit;    // ulimit -n, or nothing
    const char* reason;   // after "corvane: corvane.dat ", or nothing when no warning is given
    int status;
    const char* console;  // the last console line of a failure
  };
  auto nothing = [](const temp_dir&) {};
  auto replace_by = [](std::function<void(const fs::path&)> make) {
    return [make](const temp_dir& dir) {
      fs::remove(dir / "corvane.dat");
      make(dir / "corvane.dat");
    };
  };
  auto permissions = [](fs::perms p) { return [p](const temp_dir& dir) { fs::permissions(dir / "corvane.dat", p); }; };
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const row rows[] = {
      {"a directory", replace_by([](const fs::path& p) { fs::create_directory(p); }), false, nullptr,
       "cannot be read (Is a directory)", 1002, " Error opening corvane.dat for reading"},
      {"a FIFO", replace_by([](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }), false, nullptr,
       "is not a regular file", 1002, " Error opening corvane.dat for reading"},
      {"an unreadable file", permissions(fs::perms::none), true, nullptr, "cannot be read (Permission denied)", 1002,
       " Error opening corvane.dat for reading"},
      {"a write-protected file", permissions(read_only), true, nullptr, "cannot be written (Permission denied)", 912,
       " Error reading/writing benchmark file."},
      {"5 descriptors", nothing, false, "5", "cannot be opened beside the run's files (Too many open files)", 1002,
       " Error opening corvane.dat for reading"},
      {"6 descriptors", nothing, false, "6", "cannot be opened beside the run's files (Too many open files)", 1004,
       " Error opening corvane.dat for writing"},
      {"7 descriptors", nothing, false, "7", nullptr, 0, nullptr},
      {"a history that takes the value", nothing, false, nullptr, nullptr, 0, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    if (r.unprivileged && !can_run_unprivileged()) continue;  // root reads and writes whatever the permissions
    if (r.limit && built_with_sanitizer) continue;  // a sanitizer's own files do not fit under ulimit -n
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    r.prepare(dir);
    run_options options;
    options.unprivileged = r.unprivileged;
    // Both streams into one pipe, so that the order of the lines is the
    // program's; under a limit, no descriptor but the three streams open
    // (a test driver may leave one to its children).
    const std::string limit =
        r.limit ? "for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\"; done; ulimit -n " +
                      std::string(r.limit) + " && "
                : "";
    options.wrapper = {"bash", "-c", limit + "exec \"$@\" 2>&1", "wrapper"};
    const run_result result = run_corvane(dir.path(), long_run_input, options);
    EXPECT_EQ(result.status, r.status & 0xFF) << result.out;
    const std::size_t computing = result.out.find("Calculating arctg(1/5).");
    ASSERT_NE(computing, std::string::npos) << result.out;
    const std::string warning = r.reason ? "corvane: corvane.dat " + std::string(r.reason) +
                                               ", so this run's benchmark value will not be recorded\n"
                                         : "";
    const std::size_t warned = result.out.find(", so this run's benchmark value will not be recorded");
    if (r.reason) {
      ASSERT_NE(warned, std::string::npos) << result.out;
      EXPECT_LT(warned, computing) << "told before the computation";
      EXPECT_NE(result.out.find("\n" + warning), std::string::npos) << result.out;
      EXPECT_EQ(result.out.find(warning, warned + 1), std::string::npos) << "told once";
    } else {
      EXPECT_EQ(warned, std::string::npos) << result.out;
    }
    if (r.console) {
      EXPECT_NE(result.out.find(std::string(r.console) + "\n"), std::string::npos) << result.out;
    }
  }
}

}  // namespace
}  // namespace corvane::test
