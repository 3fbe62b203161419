// The copies' rules and texts, and the readers of a control group's
// processor quota: values in, values and texts out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rules/copy_rules.hpp"
#include "rules/copy_texts.hpp"
#include "system/linux_facts.hpp"

namespace corvane {
namespace {

TEST(CopyRulesTest, TheQuotaOfAControlGroupsFiles) {
  struct row {
    const char* text;
    std::optional<double> quota;
  };
  // The first number divided by the second gives the processors: 150000 / 100000 = 1.5. The word
  // max, a missing period, a zero, a negative quota and trailing letters all give no quota, so
  // nothing is ever divided by zero.
  const row cpu_max[] = {
      {"150000 100000\n", 1.5}, {"200000 100000", 2.0}, {"50000 100000\n", 0.5}, {"max 100000\n", std::nullopt},
      {"", std::nullopt},       {"150000", std::nullopt}, {"0 100000", std::nullopt}, {"150000 0", std::nullopt},
      {"15x 100000", std::nullopt}, {"-1 100000", std::nullopt},
  };
  for (const row& r : cpu_max) EXPECT_EQ(system::quota_of_cpu_max(r.text), r.quota) << r.text;
  struct cfs_row {
    const char *quota_us, *period_us;
    std::optional<double> quota;
  };
  // The same division with the two numbers in separate texts: 400000 / 100000 = 4. Here -1 gives
  // no quota, and so does an empty text on either side.
  const cfs_row cfs[] = {
      {"150000\n", "100000\n", 1.5}, {"-1\n", "100000\n", std::nullopt}, {"400000", "100000", 4.0},
      {"", "100000", std::nullopt},  {"100000", "", std::nullopt},       {"abc", "100000", std::nullopt},
  };
  for (const cfs_row& r : cfs) EXPECT_EQ(system::quota_of_cfs(r.quota_us, r.period_us), r.quota) << r.quota_us;
}

TEST(CopyRulesTest, TheGroupsOfAProcess) {
  // A line is number:controllers:path. The cpu path comes from the line whose comma-separated list
  // has cpu as a whole entry, the unified path from the line with the number 0 and an empty list.
  const system::cgroups v1 = system::cgroups_of("12:pids:/a\n4:cpu,cpuacct:/docker/abc\n0::/\n");
  EXPECT_EQ(v1.cpu, "/docker/abc");
  EXPECT_EQ(v1.unified, "/");
  const system::cgroups v2 = system::cgroups_of("0::/user.slice/run-1.scope\n");
  EXPECT_EQ(v2.unified, "/user.slice/run-1.scope");
  EXPECT_EQ(v2.cpu, "");
  EXPECT_EQ(system::cgroups_of("2:cpuacct:/x\n1:cpuset:/y\n").cpu, "") << "cpuacct and cpuset are not cpu";
  EXPECT_EQ(system::cgroups_of("garbage\n:\n").unified, "");
  // The list runs from the group up to the root, nearest first, with a trailing slash dropped. A
  // path that does not begin with a slash gives an empty list.
  EXPECT_EQ(system::group_and_parents("/a/b/"), (std::vector<std::string>{"/a/b", "/a", "/"}));
  EXPECT_EQ(system::group_and_parents("/"), (std::vector<std::string>{"/"}));
  EXPECT_TRUE(system::group_and_parents("").empty());
  EXPECT_TRUE(system::group_and_parents("relative").empty());
}

// The smaller limit gives the count: a quota's whole processors, never
// less than one.
TEST(CopyRulesTest, TheSmallerLimitGivesTheProcessors) {
  struct row {
    std::int32_t affinity;
    std::optional<double> quota;
    std::int32_t processors;
    bool by_quota;
    const char* line;  // nullptr: none
  };
  // The quota is rounded down, then raised to at least one: 1.5 gives 1, and 0.25 would give 0 but
  // gives 1. At a tie, 4 against 4.0, the affinity mask counts as the limit. Without a quota there
  // is no line.
  const row rows[] = {
      {4, std::nullopt, 4, false, nullptr},
      {4, 1.5, 1, true, " The count is that of a processor quota of 1.50 processors, below the 4 processors of the affinity mask."},
      {4, 2.0, 2, true, " The count is that of a processor quota of 2.00 processors, below the 4 processors of the affinity mask."},
      {4, 0.25, 1, true, " The count is that of a processor quota of 0.25 processors, below the 4 processors of the affinity mask."},
      {2, 1.0, 1, true, " The count is that of a processor quota of 1.00 processor, below the 2 processors of the affinity mask."},
      {4, 4.0, 4, false, " The count is that of the 4 processors of the affinity mask, within a processor quota of 4.00 processors."},
      {1, 6.0, 1, false, " The count is that of the 1 processor of the affinity mask, within a processor quota of 6.00 processors."},
  };
  for (const row& r : rows) {
    const processor_limit limit = processor_limit_of(r.affinity, r.quota);
    EXPECT_EQ(limit.processors, r.processors) << r.affinity << " " << r.quota.value_or(0);
    EXPECT_EQ(limit.by_quota(), r.by_quota);
    // The null pointer becomes an empty optional first, as a std::string must not be built from
    // one.
    EXPECT_EQ(processor_limit_line(limit), r.line ? std::optional<std::string>(r.line) : std::nullopt);
  }
}

// Each copy against its own span: a copy that merely took longer had its
// processor all the time; one that had it for less than 90 % was held, and
// the one held most is named.  Copies that share processors each have
// their part of one.
TEST(CopyRulesTest, ACopyIsHeldOnlyWhenItLackedItsProcessor) {
  struct row {
    const char* label;
    std::vector<copy_span> spans;
    std::int32_t processors;
    std::int32_t held;  // 0: none
    std::int32_t others;
  };
  // A span holds the elapsed seconds, the processor seconds and the processor, if known. With two
  // held, the shares are 4.0 / 5.0 = 0.8 and 1.0 / 5.0 = 0.2: copy 2 is named, the other counted.
  // Three copies on two processors are each due 2/3 of one, so 4.0 of 6.0 s is a full share and
  // 1.0 of 6.0 s a quarter of it. Exactly 0.9 is not held, nor is a copy with an unknown processor
  // time or an empty span.
  const row rows[] = {
      {"different speeds", {{2.0, 2.0, 0}, {9.0, 8.9, 1}}, 2, 0, 0},
      {"one held", {{5.0, 4.9, 0}, {5.0, 2.5, 3}}, 2, 2, 0},
      {"the most held of two", {{5.0, 4.0, 0}, {5.0, 1.0, 1}, {5.0, 5.0, 2}}, 3, 2, 1},
      {"at 90 %", {{10.0, 9.0, 0}}, 1, 0, 0},
      {"three copies sharing two processors", {{6.0, 4.0, {}}, {6.0, 4.0, {}}, {6.0, 4.0, {}}}, 2, 0, 0},
      {"sharing, one held", {{6.0, 4.0, {}}, {6.0, 1.0, {}}, {6.0, 4.0, {}}}, 2, 2, 0},
      {"untold processor time", {{5.0, std::nullopt, 0}, {5.0, std::nullopt, 1}}, 2, 0, 0},
      {"no span", {{0.0, 0.0, 0}}, 1, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    const copies_judgement judgement = judge_copies(r.spans, r.processors);
    // Both sides must agree before going on, as the checks at the end dereference the held copy.
    ASSERT_EQ(judgement.held.has_value(), r.held != 0);
    if (!judgement.held) {
      EXPECT_EQ(judgement.share, 1.0);
      continue;
    }
    EXPECT_LT(judgement.share, 0.9);
    EXPECT_EQ(judgement.held->copy, r.held);
    // Copies are numbered from 1, the spans from 0.
    EXPECT_EQ(judgement.held->processor, r.spans[r.held - 1].processor);
    EXPECT_EQ(judgement.held->others, r.others);
  }
}

TEST(CopyRulesTest, TheTextsOfTheCopiesCountInTheSingularAndPlural) {
  // Failing at copy 2 means that one copy could start, so the text counts one less than the copy's
  // number; 0 takes the plural.
  EXPECT_EQ(copies_memory_reason(2, 8),
            "the memory for copy 2 of 8 cannot be had; this process's limits let about 1 copy start");
  EXPECT_EQ(copies_memory_reason(1, 8),
            "the memory for copy 1 of 8 cannot be had; this process's limits let about 0 copies start");
  EXPECT_EQ(copies_thread_reason(2, 8, "no memory for it"),
            "the thread of copy 2 of 8 cannot be started (no memory for it); this process's limits let 1 copy start");
  EXPECT_EQ(copies_thread_reason(4, 8, "x"),
            "the thread of copy 4 of 8 cannot be started (x); this process's limits let 3 copies start");
  EXPECT_EQ(copy_durations_line(1.5f, 2.25f), "Copies took from    1.5000000     to    2.2500000     seconds");
  // The last number is the processor; without it, as in the next check, the text leaves that part
  // out.
  EXPECT_EQ(copy_difference_text({3, "pi", 1, 7}), "Verification failed: copy 3 on processor 7 differs from copy 1 in pi at word 1.");
  EXPECT_EQ(copy_difference_text({2, "arctg(1/5)", 9}), "Verification failed: copy 2 differs from copy 1 in arctg(1/5) at word 9.");
  const std::string tail = " (the machine was busy or the process was stopped); this value understates the machine";
  // The share is shown in whole percent, 0.614 as 61 %, and the closing 0 means that no other copy
  // was held, so the text does not mention any.
  EXPECT_EQ(held_copy_text({2, 5, 0.614, 6.98, 0}), "the computation ran only 61 % of the measured 6.98 s of copy 2 on processor 5" + tail);
  EXPECT_EQ(held_copy_text({3, std::nullopt, 0.5, 2.0, 1}),
            "the computation ran only 50 % of the measured 2.00 s of copy 3 and less than 90 % in 1 more copy" + tail);
  // Processor 0 is a real one and must be named; only an absent processor, as in the check before,
  // is left out.
  EXPECT_EQ(held_copy_text({1, 0, 0.0, 10.0, 4}),
            "the computation ran only 0 % of the measured 10.00 s of copy 1 on processor 0 and less than 90 % in 4 more "
            "copies" + tail);
}

}  // namespace
}  // namespace corvane
