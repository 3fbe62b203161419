// Helpers for the tests that run the real program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_process.hpp"

namespace corvane::test {

// Long enough to last well over one second, however fast the kernels get.
inline constexpr int long_run_digits = 20000;
inline const std::string long_run_input = std::to_string(long_run_digits) + "\n";

// Whether a sanitizer is built in: its shadow memory and its own threads do
// not fit under the tight limits of ulimit -v and ulimit -u.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool built_with_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool built_with_sanitizer = true;
#else
inline constexpr bool built_with_sanitizer = false;
#endif
#else
inline constexpr bool built_with_sanitizer = false;
#endif

// The seconds of the duration record of "pi.tst" (its fourth line).
inline double recorded_duration(const std::vector<std::string>& records) {
  return std::stod(records.at(3).substr(12, 16));
}

// The help text, written out here so that a changed word of it fails.
inline const std::vector<std::string> help_lines = {
    "Corvane -- computing power benchmark based on Machin's pi number computing ",
    "algorithm.",
    "",
    "If computing duration is more than 1 second then the program updates corvane.dat file:",
    "the last line of the file must be a 50 characters (at most) long name of your computing",
    "environment,  e.g., 'Cygwin gfortran 64 bit @ i5-7500 3.4 GHz 16 GB RAM'.",
    "The line will be copied and appended with its benchmark value.",
    "Two else files are created/updated: 'pi.tst' and 'pi.out'. The first one",
    "contains timimg data, the second contains computed values of arctangents of 1/5",
    "and 1/239 and the pi value.",
    "",
    "Hit Ctrl+D to quit.",
    "",
};

// The digit prompt, which ends without a line end.
inline const std::string prompt = "Enter number of digits for pi [4;256000] ";

// The console of a run up to and including the prompt.
inline std::string help_and_prompt() {
  std::string text;
  for (const std::string& line : help_lines) text += line + "\n";
  return text + prompt;
}

// The console lines after the help text.
inline std::vector<std::string> lines_after_help(const run_result& r) {
  std::vector<std::string> lines = lines_of(r.out);
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(help_lines.size()));
  return lines;
}

inline std::string last_line(const run_result& r) {
  const auto lines = lines_of(r.out);
  return lines.empty() ? "" : lines.back();
}

// A failed run: its last console line, its status as POSIX keeps it, and
// on standard error the reason, when one is told, and the full status.
inline void expect_failure(const run_result& r, const std::string& console_line, int status,
                           const std::string& reason = "") {
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(r.out.ends_with(console_line + "\n")) << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
  EXPECT_EQ(r.status, status & 0xFF);
  EXPECT_EQ(r.err, (reason.empty() ? "" : reason + "\n") + "corvane: exit status " + std::to_string(status) + "\n");
}

// A run that the fault shim holds at a moment that `pause` chooses
// ("FAULT_PAUSE_WRITE=pi.out", and "FAULT_PAUSE_AFTER=5" to hold it after
// the fifth write), until release_run: its options, on those given.
inline run_options held_run(const temp_dir& dir, const std::vector<std::string>& pause, run_options options = {}) {
  options.preload = CORVANE_FAULT_SHIM;
  options.environment.insert(options.environment.end(), pause.begin(), pause.end());
  options.environment.push_back("FAULT_PAUSED=" + (dir / ".paused").string());
  options.environment.push_back("FAULT_RESUME=" + (dir / ".resume").string());
  return options;
}

// Waits, five minutes at most, until the shim holds the run; false when it never did.
inline bool wait_until_held(const temp_dir& dir) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!std::filesystem::exists(dir / ".paused")) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline void release_run(const temp_dir& dir) { write_file(dir / ".resume", ""); }

// The history after a run that waited for another program's lock on it,
// under which "New name" was added to "Old name": the run copied the new one.
inline void expect_name_added_under_the_lock(const run_result& r, const std::filesystem::path& history) {
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = lines_of(read_file(history));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "New name");
  EXPECT_TRUE(lines[2].starts_with("New name" + std::string(42, ' ') + " ")) << lines[2];
}

#define SKIP_UNLESS_UNPRIVILEGED_RUNS()                                                          \
  if (!::corvane::test::can_run_unprivileged())                                                  \
  GTEST_SKIP() << "needs root and setpriv to run as an unprivileged user, for whom permissions " \
                  "hold"

}  // namespace corvane::test
