// Runs of copies: every copy computes the same words as a plain run, the
// console is a plain run's and two lines more, the rate enters the history
// under the marked name, a copy that differs is caught, and each thread has
// a processor of its own; a failed write ends the run while copies compute.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "rules/copy_texts.hpp"
#include "system/system.hpp"
#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

run_options with_copies(const std::string& copies) {
  run_options options;
  options.arguments = {"--copies", copies};
  return options;
}

// The console lines without the times of day and durations.
std::vector<std::string> timeless(const std::string& console) {
  std::vector<std::string> lines = lines_of(console);
  for (auto& line : lines)
    for (const char* timed : {"Start time ", "End time   ", "Duration is ", "Benchmark value for ", "Copies took from "})
      if (line.starts_with(timed)) line = timed;
  return lines;
}

// The console lines before the closing step, which depends on whether the
// run took a second: on a loaded machine even a short count may.
std::vector<std::string> before_closing_step(std::vector<std::string> lines) {
  auto closing = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("Computation duration is less than 1 second") || line.starts_with("Benchmark value for ");
  });
  if (closing != lines.end() && closing != lines.begin() && closing->starts_with("Benchmark") && closing[-1].empty())
    --closing;
  lines.erase(closing, lines.end());
  return lines;
}

// The processors the copies have here: those of the mask, within a quota.
int processors_here() {
  return processor_limit_of(static_cast<std::int32_t>(system::usable_processors().size()), system::processor_quota())
      .processors;
}

// The console line of the copies, written out apart from the program's
// builder: each count a free-form integer, a blank and 11 columns.
std::string copies_console_line(int copies, int processors) {
  char line[128];
  if (copies == 1) return "           1  copy runs on a processor of its own.";
  if (copies <= processors)
    std::snprintf(line, sizeof line, "%12d  copies run at once, each on a processor of its own.", copies);
  else
    std::snprintf(line, sizeof line, "%12d  copies run at once and share%12d  processor%s.", copies, processors,
                  processors == 1 ? "" : "s");
  return line;
}

TEST(CopiesTest, TheLineOfTheCopiesCountsInWords) {
  struct row {
    std::int32_t copies, processors;
    const char* line;
  };
  const row rows[] = {
      {1, 1, "           1  copy runs on a processor of its own."},
      {1, 8, "           1  copy runs on a processor of its own."},
      {2, 2, "           2  copies run at once, each on a processor of its own."},
      {3, 2, "           3  copies run at once and share           2  processors."},
      {2, 1, "           2  copies run at once and share           1  processor."},
      {64, 1, "          64  copies run at once and share           1  processor."},
  };
  for (const row& r : rows) EXPECT_EQ(copies_line(r.copies, r.processors), r.line) << r.copies;
}

TEST(CopiesTest, EveryCopyComputesWhatAPlainRunDoes) {
  for (const int digits : {8, 1001, 2000}) {  // short of a second even under a sanitizer
    temp_dir plain;
    write_file(plain / "corvane.dat", "Copies test\n");  // a loaded machine may pass a second
    const run_result alone = run_corvane(plain.path(), std::to_string(digits) + "\n");
    ASSERT_EQ(alone.status, 0);
    for (const int copies : {2, 3, 7}) {
      SCOPED_TRACE(std::to_string(copies) + " copies of " + std::to_string(digits) + " digits");
      temp_dir dir;
      write_file(dir / "corvane.dat", "Copies test\n");
      const run_result r = run_corvane(dir.path(), std::to_string(digits) + "\n", with_copies(std::to_string(copies)));
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(read_file(dir / "pi.out"), read_file(plain / "pi.out"));
      // A plain run's console, with the line of the copies after the accepted
      // count and the copies' own durations after the duration.
      std::vector<std::string> expected = before_closing_step(timeless(alone.out));
      const auto accepted = std::find_if(expected.begin(), expected.end(),
                                         [](const std::string& line) { return line.ends_with(" has been accepted."); });
      ASSERT_NE(accepted, expected.end());
      expected.insert(accepted + 1, copies_console_line(copies, processors_here()));
      expected.insert(std::find(expected.begin(), expected.end(), "Duration is ") + 1, "Copies took from ");
      EXPECT_EQ(before_closing_step(timeless(r.out)), expected);
      const auto records = lines_of(read_file(dir / "pi.tst"));
      ASSERT_EQ(records.size(), 4u);
      EXPECT_EQ(records[0], lines_of(read_file(plain / "pi.tst"))[0]);
    }
  }
}

// A write that fails while the copies wait at the gate (pi.tst's header)
// or compute arctg(1/239) (the first block of pi.out) ends the run with its
// status: the failure goes up to main past threads that are still running,
// which neither abort the process nor hold it up.
TEST(CopiesTest, AFailedWriteEndsTheRunWhileTheCopiesCompute) {
  struct row {
    const char* file;
    std::size_t records;  // of pi.tst, when the run ends
  };
  for (const row& r : {row{"pi.tst", 0}, row{"pi.out", 2}}) {
    SCOPED_TRACE(r.file);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options = with_copies("2");
    options.preload = CORVANE_FAULT_SHIM;
    options.environment = {std::string("FAULT_WRITE=") + r.file};
    const run_result result = run_corvane(dir.path(), long_run_input, options);
    expect_failure(result, " Write error.", 903,
                   std::string("corvane: cannot write ") + r.file + ": No space left on device");
    EXPECT_EQ(result.out.find("Calculating arctg(1/239)."), std::string::npos);
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), r.records);
    EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
  }
}

TEST(CopiesTest, TheRateEntersTheHistoryUnderTheMarkedName) {
  temp_dir dir;
  const std::string name(50, 'N');
  write_file(dir / "corvane.dat", "Old\n" + name + "\n");
  const run_result rate = run_corvane(dir.path(), long_run_input, with_copies("2"));
  ASSERT_EQ(rate.status, 0) << rate.out << rate.err;
  const std::string value = allowed_value_field(dir, last_line(rate), long_run_digits, 2);
  const std::string marked = std::string(39, 'N') + " [2 copies]";
  EXPECT_EQ(last_line(rate), "Benchmark value for " + marked + " is " + value);
  auto lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], marked + " " + value);

  // A plain run after it copies the whole name of the line before it.
  const run_result plain = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(plain.status, 0);
  lines = lines_of(read_file(dir / "corvane.dat"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].substr(0, 51), name + " ");
}

// A copy whose words differ, through the hooks of the test build: the run
// names the copy, the processor it was bound to (where there is one for
// each copy), the value and the word, writes pi.out from copy 1 and leaves
// the history alone.
TEST(CopiesTest, ACopyThatDiffersIsCaught) {
  temp_dir plain;
  write_file(plain / "corvane.dat", "Desk\n");  // a loaded machine may pass a second
  ASSERT_EQ(run_corvane(plain.path(), "2000\n").status, 0);
  const std::vector<int> usable = system::usable_processors();
  struct row {
    const char* change;
    int copy;
    const char* rest;
  };
  const row rows[] = {
      {"2:5:7", 2, " differs from copy 1 in arctg(1/5) at word 7."},
      {"3:239:501", 3, " differs from copy 1 in arctg(1/239) at word 501."},
      {"3:pi:1", 3, " differs from copy 1 in pi at word 1."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.change);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options = with_copies("3");
    options.program = CORVANE_WITH_TEST_HOOKS;
    options.environment = {std::string("CORVANE_TEST_CHANGE_COPY=") + r.change};
    const run_result run = run_corvane(dir.path(), "2000\n", options);
    const std::string copy = " Verification failed: copy " + std::to_string(r.copy);
    if (usable.size() >= 3) {
      expect_failure(run, copy + " on processor " + std::to_string(usable[r.copy - 1]) + r.rest, 950);
    } else {  // unbound copies: a processor is named only when the copy stayed on one
      const std::string line = lines_of(run.out).back();
      ASSERT_TRUE(line.starts_with(copy) && line.ends_with(r.rest)) << line;
      const std::string between = line.substr(copy.size(), line.size() - copy.size() - std::string(r.rest).size());
      EXPECT_TRUE(between.empty() || std::regex_match(between, std::regex(" on processor \\d+"))) << line;
      EXPECT_EQ(run.status, 950 & 0xFF);
    }
    // The timing trailer and the copies' durations come before the verdict.
    const std::vector<std::string> lines = timeless(run.out);
    const std::vector<std::string> closing = {"End time   ", "Duration is ", "Copies took from "};
    ASSERT_GT(lines.size(), closing.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(closing.size()) - 1, lines.end() - 1), closing)
        << run.out;
    EXPECT_EQ(read_file(dir / "pi.out"), read_file(plain / "pi.out")) << "pi.out is copy 1's";
    EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
  }
  // The test build itself, without a change, agrees with the program.
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_options options = with_copies("3");
  options.program = CORVANE_WITH_TEST_HOOKS;
  EXPECT_EQ(run_corvane(dir.path(), "2000\n", options).status, 0);
}

// Under taskset the copies count the processors of the mask, and each
// thread is bound to one of its own.  The mask is two processors that this
// process may use, which need not be 0 and 1 (a container's, or a share of
// a machine).
TEST(CopiesTest, EachCopyHasAProcessorOfItsOwn) {
  const std::vector<int> usable = system::usable_processors();
  if (usable.size() < 2 || std::system("command -v taskset >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs two processors and taskset(1)";
  if (system::processor_quota().value_or(2) < 2) GTEST_SKIP() << "a processor quota here allows less than two";
  const std::string first = std::to_string(usable[0]), second = std::to_string(usable[1]);
  const std::string both = first + (usable[1] == usable[0] + 1 ? "-" : ",") + second;  // as /proc lists them
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_options options = with_copies("all");
  // While the run computes, the processors each of its threads may use, once
  // two of them have one each (or the run has ended, or a minute has passed).
  options.wrapper = {"bash", "-c",
                     "taskset -c " + first + "," + second + " \"$@\" <&0 & pid=$!; "
                     "for ((i = 0; i < 1200; ++i)); do "
                     "grep -h Cpus_allowed_list /proc/$pid/task/*/status >allowed 2>/dev/null || break; "
                     "[[ $(grep -cE '^Cpus_allowed_list:\\s+(" + first + "|" + second + ")$' allowed) -ge 2 ]] && break; "
                     "sleep 0.05; done; wait $pid",
                     "wrapper"};
  const run_result r = run_corvane(dir.path(), "40000\n", options);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n           2  copies run at once, each on a processor of its own.\n"), std::string::npos) << r.out;
  // The main thread (and a sanitizer's own, where there is one) keeps the
  // mask; the two copies have a processor each.
  const std::vector<std::string> allowed = lines_of(read_file(dir / "allowed"));
  auto threads_on = [&](const std::string& list) { return std::count(allowed.begin(), allowed.end(), "Cpus_allowed_list:\t" + list); };
  EXPECT_EQ(threads_on(first), 1) << read_file(dir / "allowed");
  EXPECT_EQ(threads_on(second), 1);
  EXPECT_GE(threads_on(both), 1);
  EXPECT_EQ(threads_on(first) + threads_on(second) + threads_on(both), static_cast<long>(allowed.size()));
}


// Copies that cannot have their memory or their threads end the run before
// any file is touched: status 960, one console line, and on standard error
// what was missing and how many copies these limits hold.  Never an abort.
TEST(CopiesTest, CopiesWithoutMemoryOrThreadsEndWith960) {
  const std::string memory = "corvane: the memory for copy (\\d+) of (\\d+) cannot be had; this process's limits let "
                             "about (\\d+) (copy|copies) start";
  const std::string thread = "corvane: the thread of copy (\\d+) of (\\d+) cannot be started \\(Resource temporarily "
                             "unavailable\\); this process's limits let (\\d+) (copy|copies) start";
  struct row {
    const char* label;
    std::string copies, limit, reason;
    bool unprivileged;
  };
  const row rows[] = {
      {"numbers beyond ulimit -v", "900", "ulimit -v 400000", memory, false},
      {"thread stacks beyond ulimit -v", "1024", "ulimit -v 1500000", memory + "|" + thread, false},
      {"threads beyond ulimit -u", "8", "ulimit -u 3", thread, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    if (built_with_sanitizer) {
      std::printf("skip: %s: a sanitizer's shadow memory and threads do not fit under these limits\n", r.label);
      continue;
    }
    if (r.unprivileged && !can_run_unprivileged()) {
      std::printf("skip: %s: needs root and setpriv, for a user whose process limit holds\n", r.label);
      continue;
    }
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    write_file(dir / "pi.out", "the last run's\n");
    write_file(dir / "pi.tst", "the last run's\n");
    run_options options = with_copies(r.copies);
    options.wrapper = {"bash", "-c", r.limit + " && exec \"$@\"", "wrapper"};
    options.unprivileged = r.unprivileged;
    const run_result run = run_corvane(dir.path(), "1000\n", options);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 960 & 0xFF) << run.err;
    EXPECT_TRUE(run.out.ends_with("\n Not enough memory or threads for the copies.\n")) << run.out;
    std::smatch found;
    ASSERT_TRUE(std::regex_match(run.err, found, std::regex("(?:" + r.reason + ")\ncorvane: exit status 960\n")))
        << run.err;
    std::vector<int> numbers;
    std::string noun;
    for (std::size_t i = 1; i < found.size(); ++i)
      if (found[i].matched && std::isdigit(static_cast<unsigned char>(found[i].str()[0])))
        numbers.push_back(std::stoi(found[i]));
      else if (found[i].matched)
        noun = found[i];
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(noun, numbers[2] == 1 ? "copy" : "copies");
    EXPECT_EQ(numbers[1], std::stoi(r.copies));
    EXPECT_GE(numbers[0], 1);
    EXPECT_LT(numbers[0], numbers[1]);
    EXPECT_EQ(numbers[2], numbers[0] - 1) << "the copies that had what they need";
    EXPECT_EQ(read_file(dir / "pi.out"), "the last run's\n");
    EXPECT_EQ(read_file(dir / "pi.tst"), "the last run's\n");
    EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
  }
}

// The test build's hook reads its setting without trusting it: a setting of
// another form, or a word beyond the numbers, changes nothing.
TEST(CopiesTest, AMalformedTestSettingChangesNothing) {
  for (const char* change : {"", "x:5:7", "2:5:", "2:5:x", "2:5:0", "2:5:99999999999", "99999999999:5:7", "2:5:1000000",
                             ":", "2", "2:5"}) {
    SCOPED_TRACE(change);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options = with_copies("3");
    options.program = CORVANE_WITH_TEST_HOOKS;
    options.environment = {std::string("CORVANE_TEST_CHANGE_COPY=") + change};
    const run_result r = run_corvane(dir.path(), "2000\n", options);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

TEST(CopiesTest, MoreCopiesThanProcessorsShareThem) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const int copies = processors_here() + 1;
  const run_result r = run_corvane(dir.path(), "8\n", with_copies(std::to_string(copies)));
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n" + copies_console_line(copies, processors_here()) + "\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvane::test
