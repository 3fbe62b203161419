/*
 * Runs the program in a fresh temporary directory with scripted standard input and compares its
 * console with the expected dialogue: the prompt, the echo of the count, its acceptance and the
 * lines that follow. The cases cover a full run, counts that are asked again, input that keeps the
 * former count, input that ends the run, and junk after a valid count. Where a run could finish on
 * either side of one second, the expected ending is taken from the pi.tst that run left, so it
 * must be read after the run and before the directory goes.
 */
#include <filesystem>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

// The closing lines of a run of `digits` digits in `dir`, whose history
// names Desk, as its duration record decides: a loaded machine may take a
// second even for a short count.
std::vector<std::string> closing_lines(const temp_dir& dir, const run_result& r, int digits) {
  const auto records = lines_of(read_file(dir / "pi.tst"));
  // The size is tested first, so a pi.tst without its four lines is never searched for a duration
  // and counts as a short run.
  if (records.size() == 4 && recorded_duration(records) >= 1.0)
    return {"", "Benchmark value for Desk is " + allowed_value_field(dir, last_line(r), digits)};
  return {"Computation duration is less than 1 second: corvane.dat has not been updated."};
}

TEST(DialogueTest, AcceptedCountRunsTheWholeSequence) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const run_result r = run_corvane(dir.path(), "1000\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(r.out.starts_with(help_and_prompt() + "        1000  has been entered.\n"));
  const auto lines = lines_after_help(r);
  ASSERT_GE(lines.size(), 16u);
  std::vector<std::string> expected = {
      prompt + "        1000  has been entered.",
      "        1000  has been accepted.",
      "Speed test data: dimension is   251",
      "",  // start time
      " Calculating arctg(1/5).",
      " Expansion length is considered:         717",
      "",
      " Calculating arctg(1/239).",
      " Expansion length is considered:         212",
      "",
      " Computing arctg(1/5)*4.",
      " Computing arctg(1/5)*4-arctg(1/239).",
      " Computing pi=(arctg(1/5)*4-arctg(1/239))*4.",
      "",  // end time
      "",  // duration
  };
  EXPECT_TRUE(lines[3].starts_with("Start time ")) << lines[3];
  EXPECT_TRUE(lines[13].starts_with("End time   ")) << lines[13];
  EXPECT_TRUE(lines[14].starts_with("Duration is ")) << lines[14];
  // Times vary from run to run, so once their prefixes are checked the actual lines are copied in
  // and the whole console can be compared at once.
  expected[3] = lines[3];
  expected[13] = lines[13];
  expected[14] = lines[14];
  for (const std::string& line : closing_lines(dir, r, 1000)) expected.push_back(line);
  EXPECT_EQ(lines, expected);
}

TEST(DialogueTest, CountsOutOfRangeAreAskedAgain) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");  // a loaded machine may pass a second
  // Only 256001 draws a message before the next prompt; 3, 0 and -5 are simply asked again. 1001
  // is echoed as typed but accepted as 1004, a multiple of four.
  const run_result r = run_corvane(dir.path(), "3\n0\n-5\n256001\n1001\n");
  EXPECT_EQ(r.status, 0);
  const std::string& p = prompt;
  EXPECT_TRUE(r.out.starts_with(help_and_prompt() + "           3  has been entered.\n" + p +
                                "           0  has been entered.\n" + p + "          -5  has been entered.\n" + p +
                                "      256001  has been entered.\n"
                                "You misspelled. 256000 is maximum. Retry, please.\n" +
                                p + "        1001  has been entered.\n        1004  has been accepted.\n"))
      << r.out;
}

TEST(DialogueTest, ACommaOrSlashKeepsTheCount) {
  temp_dir dir;
  std::filesystem::create_directory(dir / "pi.tst");  // stops the run once the count is accepted
  const run_result first = run_corvane(dir.path(), ",\n");
  EXPECT_TRUE(first.out.ends_with(prompt + "       64000  has been entered.\n"
                                  "       64000  has been accepted.\n Error opening pi.tst\n"));
  // The slash ends the reading before the 9, so the 3 of the line before stands, is echoed again
  // and is again too small; 8 then passes.
  const run_result later = run_corvane(dir.path(), "3\n / 9\n8\n");
  const std::string& p = prompt;
  EXPECT_TRUE(later.out.ends_with(p + "           3  has been entered.\n" + p + "           3  has been entered.\n" +
                                  p + "           8  has been entered.\n"
                                      "           8  has been accepted.\n Error opening pi.tst\n"));
}

TEST(DialogueTest, InputThatCannotBeRead) {
  struct row {
    const char* name;
    std::string input;
    bool close_stdin;
  };
  // The NUL row gives its length, 3, because a string built from the bare literal would end at the
  // first NUL and be empty. 4294967296 is 2^32, one more than 32 bits can hold.
  const row rows[] = {
      {"end of input", "", false},
      {"no standard input", "", true},
      {"not an integer", "12x\n", false},
      {"a fraction", "1.5\n", false},
      {"beyond 32 bits", "4294967296\n", false},
      {"end after a count too small", "3\n", false},
      {"NUL bytes", std::string("\0\0\n", 3), false},
      {"invalid UTF-8", "\xC3\x28\xFF\n", false},
      {"a very long line", std::string(1 << 20, '9') + "\n", false},
  };
  for (const row& r : rows) {
    temp_dir dir;
    run_options options;
    options.close_stdin = r.close_stdin;
    const run_result result = run_corvane(dir.path(), r.input, options);
    SCOPED_TRACE(r.name);
    expect_failure(result, " Invalid value specified.", 901);
    // No pi.tst shows that the run ended before it created its files.
    EXPECT_FALSE(std::filesystem::exists(dir / "pi.tst"));
  }
}

TEST(DialogueTest, LongJunkAfterACountIsDiscarded) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  // The blank ends the count, so the megabyte of x after it does no harm, whereas 12x with no
  // blank is refused.
  const run_result r = run_corvane(dir.path(), "8 " + std::string(1 << 20, 'x') + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("           8  has been accepted."), std::string::npos);
}

}  // namespace
}  // namespace corvane::test
