// The copies and the machine they run on: each copy is judged against its
// own span, so a copy that is only slower (a slower core, a busy sibling)
// is no sign of a busy machine, while a copy kept off its processor is
// named with it; and `--copies all` counts a control group's processor
// quota as well as the affinity mask.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "system/system.hpp"
#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

run_options slowed_copy(const std::string& setting) {
  run_options options;
  options.arguments = {"--copies", "2"};
  options.program = CORVANE_WITH_TEST_HOOKS;
  options.environment = {setting};
  return options;
}

// Copy 2 computes 1.5 s more than copy 1, whose thread then ends early:
// no copy was held, so the run does not call the machine busy.  On a
// loaded machine a copy may really be held, and is then named.
TEST(CopiesMachineTest, CopiesOfDifferentSpeedAreNoBusyMachine) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const run_result r = run_corvane(dir.path(), "1000\n", slowed_copy("CORVANE_TEST_BUSY_COPY=2:1500"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  if (!r.clock_warning.empty()) {
    EXPECT_NE(r.clock_warning.find(" of copy "), std::string::npos) << r.clock_warning;
  }
  EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u) << "the run took over a second";
}

// Copy 2 is kept off its processor for 1.5 s: the warning names it, and
// the processor it was bound to where each copy has one.
TEST(CopiesMachineTest, ACopyKeptFromItsProcessorIsNamed) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const run_result r = run_corvane(dir.path(), "1000\n", slowed_copy("CORVANE_TEST_HOLD_COPY=2:1500"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<int> usable = system::usable_processors();
  const std::string processor = usable.size() >= 2 ? " on processor " + std::to_string(usable[1]) : "( on processor \\d+)?";
  const std::regex warning("corvane: the computation ran only \\d+ % of the measured \\d+\\.\\d\\d s of copy 2" + processor +
                           "( and less than 90 % in 1 more copy)? \\(the machine was busy or the process was "
                           "stopped\\); this value understates the machine\n");
  EXPECT_TRUE(std::regex_match(r.clock_warning, warning)) << r.clock_warning;
}

// A control group of this test's own with a quota of 1.5 processors' worth
// over two processors of the mask: `all` runs one copy and says why.  Where
// no group can be made (not root, no cpu controller), the test is skipped.
class quota_group {
 public:
  quota_group() {
    const std::string name = "corvane-test-" + std::to_string(::getpid());
    if (fs::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) {
      folder_ = fs::path("/sys/fs/cgroup/cpu") / name;
      made_ = make() && put("cpu.cfs_period_us", "100000") && put("cpu.cfs_quota_us", "150000");
    } else if (fs::exists("/sys/fs/cgroup/cgroup.subtree_control") &&
               read_file("/sys/fs/cgroup/cgroup.subtree_control").find("cpu") != std::string::npos) {
      folder_ = fs::path("/sys/fs/cgroup") / name;
      made_ = make() && put("cpu.max", "150000 100000");
    }
  }
  ~quota_group() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove(folder_, ignored);
  }
  bool made() const { return made_; }
  std::string procs() const { return (folder_ / "cgroup.procs").string(); }

 private:
  bool make() {
    std::error_code failed;
    return fs::create_directory(folder_, failed) && !failed;
  }
  bool put(const char* file, const char* value) {
    std::ofstream out(folder_ / file);
    out << value << std::flush;
    return static_cast<bool>(out);
  }
  fs::path folder_;
  bool made_ = false;
};

TEST(CopiesMachineTest, AllCountsTheProcessorQuota) {
  const std::vector<int> usable = system::usable_processors();
  if (usable.size() < 2 || std::system("command -v taskset >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs two processors and taskset(1)";
  const quota_group group;
  if (!group.made()) GTEST_SKIP() << "no control group with a processor quota can be made here";
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  run_options options;
  options.arguments = {"--copies", "all"};
  options.wrapper = {"bash", "-c",
                     "echo $$ >" + group.procs() + " && exec taskset -c " + std::to_string(usable[0]) + "," +
                         std::to_string(usable[1]) + " \"$@\"",
                     "wrapper"};
  const run_result r = run_corvane(dir.path(), "1000\n", options);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n           1  copy runs on a processor of its own.\n"
                       " The count is that of a processor quota of 1.50 processors, below the 2 processors of the "
                       "affinity mask.\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace corvane::test
