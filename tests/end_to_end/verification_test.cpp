// Every run checks its "pi.out": a right one is told to a terminal alone, a
// wrong one ends the run with 950 before the history is touched.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "verify/verification.hpp"
#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

// The digest that sha256sum(1) gives the file, or "" without the tool.
std::string sha256sum_of(const std::filesystem::path& file) {
  const std::string command = "sha256sum '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  char digest[65] = "";
  const bool read = std::fscanf(pipe, "%64s", digest) == 1;
  ::pclose(pipe);
  return read ? digest : "";
}

class StandardCountTest : public ::testing::TestWithParam<int> {};

// The digests the program holds are those of the files it writes, as an
// independent tool computes them, and a run at a standard count passes.
TEST_P(StandardCountTest, PiOutHasTheReferenceDigest) {
  const int digits = GetParam();
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  const run_result r = run_corvane(dir.path(), std::to_string(digits) + "\n");
  EXPECT_EQ(r.status, 0) << last_line(r);
  EXPECT_EQ(r.err, "") << "nothing on standard error when it is no terminal";
  if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs sha256sum";
  EXPECT_EQ(sha256sum_of(dir / "pi.out"), reference_digest(digits));
}

INSTANTIATE_TEST_SUITE_P(UpTo64000, StandardCountTest, ::testing::Values(1000, 2000, 4000, 8000, 16000, 32000, 64000));

TEST(VerificationEndToEndTest, ATerminalIsToldWhatWasVerified) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1) for a pseudo-terminal";
  struct row {
    int digits;
    std::string told;
  };
  const row rows[] = {
      {1000, "corvane: pi.out verified: \u03c0 right to the 996th decimal; all 1000 digits match the reference"},
      {1001, "corvane: pi.out verified: \u03c0 right to the 1000th decimal; 1004 digits have no reference to compare with"},
  };
  for (const row& r : rows) {
    temp_dir dir;
    const std::string command = "cd '" + dir.path().string() + "' && script -qec \"echo " + std::to_string(r.digits) +
                                " | " + CORVANE_EXECUTABLE + " >/dev/null\" typescript </dev/null >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(read_file(dir / "typescript").find(r.told + "\r\n"), std::string::npos) << read_file(dir / "typescript");
  }
}

// The π block's decimal `decimal` in a result file.
std::size_t offset_of_pi_decimal(const std::string& content, int decimal) {
  for (std::size_t i = content.rfind("Pi=3.") + 5; i < content.size(); ++i)
    if (content[i] != '\n' && content[i] != ' ' && --decimal == 0) return i;
  return std::string::npos;
}

// A result file that comes out wrong, as failing memory would leave it: the
// run says so, ends with 950 and keeps the history as it was.
TEST(VerificationEndToEndTest, AWrongResultNeverEntersTheHistory) {
  const int digits = 16000;  // a standard count, that lasts over a second
  temp_dir right;
  write_file(right / "corvane.dat", "Desk\n");
  ASSERT_EQ(run_corvane(right.path(), std::to_string(digits) + "\n").status, 0);
  const std::string content = read_file(right / "pi.out");

  struct row {
    const char* change;
    std::size_t offset;
    std::string console;
  };
  const row rows[] = {
      {"decimal 10 of pi", offset_of_pi_decimal(content, 10), " Verification failed: decimal 10 of pi is wrong."},
      {"a decimal of pi past the known ones", offset_of_pi_decimal(content, 5000),
       " Verification failed: the digits differ from the reference for 16000 digits."},
      {"a decimal of arctan(1/239)", 30, " Verification failed: the digits differ from the reference for 16000 digits."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.change);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options;
    options.preload = CORVANE_FAULT_SHIM;
    options.environment = {"FAULT_CORRUPT=pi.out", "FAULT_CORRUPT_AT=" + std::to_string(r.offset)};
    const run_result result = run_corvane(dir.path(), std::to_string(digits) + "\n", options);
    expect_failure(result, r.console, 950);
    EXPECT_EQ(result.out.find("Benchmark value"), std::string::npos);
    EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
    const std::string kept = read_file(dir / "pi.out");
    EXPECT_EQ(kept.size(), content.size()) << "pi.out is kept for inspection";
    EXPECT_NE(kept, content);
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
  }
}

// pi.out rewritten by another program while the run computes (a run of
// another count in the same folder, which no lock kept out): the run names
// no decimal that it never checked, but says the file is not its own.
TEST(VerificationEndToEndTest, AResultFileRewrittenUnderTheRunIsNotItsOwn) {
  temp_dir other;
  write_file(other / "corvane.dat", "Desk\n");
  ASSERT_EQ(run_corvane(other.path(), "8000\n").status, 0);
  const std::string others = read_file(other / "pi.out");
  temp_dir dir;
  write_file(dir / "corvane.dat", "Desk\n");
  // After the fifth write, the π block: the two arctangents, their empty lines, π.
  const run_options options = held_run(dir, {"FAULT_PAUSE_WRITE=pi.out", "FAULT_PAUSE_AFTER=5"});
  run_result result;
  std::thread run([&] { result = run_corvane(dir.path(), "16000\n", options); });
  EXPECT_TRUE(wait_until_held(dir));
  write_file(dir / "pi.out", others);
  release_run(dir);
  run.join();
  expect_failure(result, " Verification failed: pi.out is not this run's: its pi block holds 8000 decimals, not 16000.",
                 950);
  EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
}

}  // namespace
}  // namespace corvane::test
