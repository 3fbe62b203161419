// The files of `corvane --report`: only regular files are read, so that a
// device or a FIFO never hangs it; the chart is a regular file too; and no
// file of the report is another (the chart, an input, a standard stream),
// refused before a byte is written.  One history given twice is read twice.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

const std::string desk_history = "Desk\n" + std::string("Desk") + std::string(46, ' ') + "    600.0000    \n" +
                                 "Desk" + std::string(46, ' ') + "    620.0000    \n";

// Bounded: a report that waits for a device's end or a FIFO's writer fails
// in a minute.
run_options report_under_shell(const std::string& command, std::vector<std::string> arguments) {
  run_options options;
  options.wrapper = {"timeout", "60", "bash", "-c", command, "wrapper"};
  options.arguments = std::move(arguments);
  return options;
}

// A FIFO that a writer holds open, and never writes to: a read of it waits
// for ever.
class held_fifo {
 public:
  explicit held_fifo(const fs::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // both ends: opens at once, and stays open
    EXPECT_GE(fd_, 0);
  }
  ~held_fifo() { ::close(fd_); }
  held_fifo(const held_fifo&) = delete;
  held_fifo& operator=(const held_fifo&) = delete;

  // Whether anything was written into it.
  bool written() const {
    char byte;
    const int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    return ::read(fd_, &byte, 1) > 0;
  }

 private:
  int fd_ = -1;
};

TEST(ReportFilesTest, OnlyRegularFilesAndNoneTwice) {
  struct row {
    const char* situation;
    std::function<void(const temp_dir&)> prepare;
    const char* shell;
    std::vector<std::string> arguments;
    int status;
    const char* reason;  // all of standard error, when standard error is no file of the report
  };
  auto link = [](const char* target, const char* name) {
    return [=](const temp_dir& dir) { fs::create_symlink(target, dir / name); };
  };
  auto nothing = [](const temp_dir&) {};
  const char* plain = "exec \"$@\"";
  const row rows[] = {
      {"a device that never ends", nothing, plain, {"--report", "/dev/zero"}, 1002,
       "corvane: cannot read '/dev/zero': it is not a regular file"},
      {"a history that links to a device", link("/dev/urandom", "corvane.dat"), plain, {"--report"}, 1002,
       "corvane: cannot read 'corvane.dat': it is not a regular file"},
      {"a chart onto a device", nothing, plain, {"--report", "--chart", "/dev/full", "desk.dat"}, 903,
       "corvane: cannot write '/dev/full': it is not a regular file"},
      {"the chart onto the history it reads", nothing, plain, {"--report", "--chart", "corvane.dat"}, 903,
       "corvane: corvane.dat and corvane.dat are one file"},
      {"the chart through a link onto a history", link("desk.dat", "desk.svg"), plain,
       {"--report", "--chart", "desk.svg", "desk.dat"}, 903, "corvane: desk.dat and desk.svg are one file"},
      {"the report appended to a history it reads", nothing, "exec \"$@\" >>desk.dat", {"--report", "desk.dat"}, 1002,
       "corvane: standard output and desk.dat are one file"},
      {"the report appended to its chart", nothing, "exec \"$@\" >>chart.svg",
       {"--report", "--chart", "chart.svg", "desk.dat"}, 903, "corvane: standard output and chart.svg are one file"},
      {"standard error appended to a history", nothing, "exec \"$@\" 2>>desk.dat", {"--report", "desk.dat"}, 1002,
       nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    temp_dir dir;
    write_file(dir / "desk.dat", desk_history);
    write_file(dir / "chart.svg", "an old chart");
    r.prepare(dir);
    if (!fs::exists(fs::symlink_status(dir / "corvane.dat"))) write_file(dir / "corvane.dat", desk_history);
    const run_result result = run_corvane(dir.path(), "", report_under_shell(r.shell, r.arguments));
    EXPECT_EQ(result.status, r.status & 0xFF);
    if (r.reason) {
      EXPECT_EQ(result.err, std::string(r.reason) + "\n");
    }
    EXPECT_EQ(result.out, "") << "nothing on standard output";
    EXPECT_EQ(read_file(dir / "desk.dat"), desk_history);
    EXPECT_EQ(read_file(dir / "chart.svg"), "an old chart");
    if (fs::is_regular_file(dir / "corvane.dat")) {
      EXPECT_EQ(read_file(dir / "corvane.dat"), desk_history);
    }
  }
}

TEST(ReportFilesTest, AFifoIsNeitherReadNorWritten) {
  temp_dir dir;
  write_file(dir / "desk.dat", desk_history);
  held_fifo fifo(dir / "fifo");
  const run_result read = run_corvane(dir.path(), "", report_under_shell("exec \"$@\"", {"--report", "fifo"}));
  EXPECT_EQ(read.status, 1002 & 0xFF);
  EXPECT_EQ(read.err, "corvane: cannot read 'fifo': it is not a regular file\n");
  const run_result chart =
      run_corvane(dir.path(), "", report_under_shell("exec \"$@\"", {"--report", "--chart", "fifo", "desk.dat"}));
  EXPECT_EQ(chart.status, 903 & 0xFF);
  EXPECT_EQ(chart.err, "corvane: cannot write 'fifo': it is not a regular file\n");
  EXPECT_EQ(chart.out, "");
  EXPECT_FALSE(fifo.written());
}

// The runs column of the CSV report's row of one environment.
std::string runs_of(const std::string& csv, const std::string& environment) {
  const auto lines = lines_of(csv);
  EXPECT_FALSE(lines.empty());
  auto fields = [](const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(0, line.find_last_not_of('\r') + 1));
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
  };
  const auto header = fields(lines.at(0));
  const auto runs = std::find(header.begin(), header.end(), "runs") - header.begin();
  for (const std::string& line : lines)
    if (const auto cells = fields(line); !cells.empty() && cells[0] == environment)
      return cells.at(static_cast<std::size_t>(runs));
  return "";
}

TEST(ReportFilesTest, OneHistoryReadTwiceCountsTwice) {
  temp_dir dir;
  write_file(dir / "desk.dat", desk_history);
  fs::create_hard_link(dir / "desk.dat", dir / "same.dat");
  fs::create_symlink("desk.dat", dir / "link.dat");
  const run_result once = run_corvane(dir.path(), "", report_under_shell("exec \"$@\"", {"--csv", "desk.dat"}));
  const run_result thrice = run_corvane(
      dir.path(), "", report_under_shell("exec \"$@\"", {"--csv", "desk.dat", "same.dat", "link.dat"}));
  ASSERT_EQ(once.status, 0) << once.err;
  ASSERT_EQ(thrice.status, 0) << thrice.err;
  EXPECT_EQ(runs_of(once.out, "Desk"), "2") << once.out;
  EXPECT_EQ(runs_of(thrice.out, "Desk"), "6") << thrice.out;
  EXPECT_EQ(read_file(dir / "desk.dat"), desk_history);
}

// Twenty thousand histories, each checked against all before it, and the
// chart against them all, in a minute at most: a check of every two of
// them after each would take an hour.
TEST(ReportFilesTest, ManyHistoriesAreCheckedInOnePass) {
  temp_dir dir;
  std::vector<std::string> arguments{"--csv"};
  for (int i = 0; i < 20000; ++i) {
    const std::string name = "h" + std::to_string(i) + ".dat";
    write_file(dir / name, desk_history);
    arguments.push_back(name);
  }
  const run_result read = run_corvane(dir.path(), "", report_under_shell("exec \"$@\"", arguments));
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(runs_of(read.out, "Desk"), "40000") << read.out;
  arguments.insert(arguments.begin(), {"--chart", "h19999.dat"});
  const run_result refused = run_corvane(dir.path(), "", report_under_shell("exec \"$@\"", arguments));
  EXPECT_EQ(refused.status, 903 & 0xFF) << refused.err;
  EXPECT_NE(refused.err.find("h19999.dat and h19999.dat are one file"), std::string::npos) << refused.err;
  EXPECT_EQ(read_file(dir / "h19999.dat"), desk_history);
}

}  // namespace
}  // namespace corvane::test
