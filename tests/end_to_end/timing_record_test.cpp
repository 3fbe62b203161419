#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

// prefix, then a time of day hh:mm:ss.
bool is_time_record(const std::string& line, const std::string& prefix) {
  if (line.size() != prefix.size() + 8 || !line.starts_with(prefix)) return false;
  const std::string time = line.substr(prefix.size());
  for (int i : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(time[i]))) return false;
  return time[2] == ':' && time[5] == ':' && time < "24";
}

// The four records of "pi.tst", in order, and the same lines on the console.
std::vector<std::string> check_timing_record(const temp_dir& dir, const run_result& r, const std::string& dimension) {
  const auto records = lines_of(read_file(dir / "pi.tst"));
  EXPECT_EQ(read_file(dir / "pi.tst").back(), '\n');
  if (records.size() != 4) {
    ADD_FAILURE() << "pi.tst holds " << records.size() << " lines";
    return records;
  }
  EXPECT_EQ(records[0], "Speed test data: dimension is " + dimension);
  EXPECT_TRUE(is_time_record(records[1], "Start time ")) << records[1];
  EXPECT_TRUE(is_time_record(records[2], "End time   ")) << records[2];
  EXPECT_EQ(records[3].size(), 12u + 16 + 8) << records[3];
  EXPECT_TRUE(records[3].starts_with("Duration is ") && records[3].ends_with(" seconds")) << records[3];

  const auto console = lines_after_help(r);
  const auto at = [&](const std::string& line) { return std::find(console.begin(), console.end(), line) - console.begin(); };
  EXPECT_LT(at(records[0]), at(records[1]));
  EXPECT_EQ(at(records[1]) + 1, at(" Calculating arctg(1/5)."));
  EXPECT_EQ(at(" Computing pi=(arctg(1/5)*4-arctg(1/239))*4.") + 1, at(records[2]));
  EXPECT_EQ(at(records[2]) + 1, at(records[3]));
  return records;
}

TEST(TimingRecordTest, FourRecordsInTheFileAndOnTheConsole) {
  for (auto [digits, dimension] : {std::pair{"4", "    2"}, std::pair{"1000", "  251"}}) {
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");  // a loaded machine may pass a second
    const run_result r = run_corvane(dir.path(), std::string(digits) + "\n");
    ASSERT_EQ(r.status, 0);
    SCOPED_TRACE(digits);
    check_timing_record(dir, r, dimension);
  }
}

TEST(TimingRecordTest, DurationAgreesWithTheWallTime) {
  temp_dir dir;
  write_file(dir / "corvane.dat", "Test machine\n");
  const run_result r = run_corvane(dir.path(), long_run_input);
  ASSERT_EQ(r.status, 0);
  const auto records = check_timing_record(dir, r, " 5001");
  ASSERT_EQ(records.size(), 4u);
  const double duration = recorded_duration(records);
  EXPECT_GT(duration, 1.0);
  EXPECT_LE(duration, r.seconds);
  // Outside the clock are the start, the dialogue, the files' opening, the
  // pi block, its verification and the history: a small part of the process,
  // which a loaded machine slows as much as the computation.
  EXPECT_LT(r.seconds - duration, 0.25 + 0.05 * r.seconds) << "the process took " << r.seconds << " s";
}

}  // namespace
}  // namespace corvane::test
