// The command line: --help and --version answer on standard output and end
// the program; other arguments are refused on standard error; none of them
// reads standard input or leaves a file behind.
#include <cstdlib>
#include <filesystem>

#include "run/arguments.hpp"
#include "run/help_text.hpp"
#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

TEST(ArgumentsTest, EachArgumentHasItsAnswer) {
  struct row {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const row rows[] = {
      {{"--help"}, 0, usage_text(), ""},
      {{"--version"}, 0, version_text(), ""},
      {{"--speed"}, 2, "", "corvane: unknown option '--speed'; see 'corvane --help'\n"},
      {{"-h"}, 2, "", "corvane: unknown option '-h'; see 'corvane --help'\n"},
      {{"16000"}, 2, "", "corvane: unexpected argument '16000'; see 'corvane --help'\n"},
      {{"--help", "me"}, 2, "", "corvane: unexpected argument 'me'; see 'corvane --help'\n"},
      {{"--help", "--version"}, 2, "", "corvane: --help and --version cannot go together; see 'corvane --help'\n"},
      {{"--copies"}, 2, "", "corvane: option '--copies' needs a value; see 'corvane --help'\n"},
      {{"--copies", "2", "extra"}, 2, "", "corvane: unexpected argument 'extra'; see 'corvane --help'\n"},
      // Only a whole name: a beginning of one could mean another option later.
      {{"--rep"}, 2, "", "corvane: unknown option '--rep'; see 'corvane --help'\n"},
      {{"--ver"}, 2, "", "corvane: unknown option '--ver'; see 'corvane --help'\n"},
      {{"--e"}, 2, "", "corvane: unknown option '--e'; see 'corvane --help'\n"},
      {{"--cop", "2"}, 2, "", "corvane: unknown option '--cop'; see 'corvane --help'\n"},
      {{"--cop=2"}, 2, "", "corvane: unknown option '--cop=2'; see 'corvane --help'\n"},
      {{"--report", "--mark"}, 2, "", "corvane: unknown option '--mark'; see 'corvane --help'\n"},
      {{"--report", "--chart", ""}, 2, "", "corvane: --chart needs a file name; see 'corvane --help'\n"},
      {{"--report", "--chart="}, 2, "", "corvane: --chart needs a file name; see 'corvane --help'\n"},
      {{"--chart="}, 2, "", "corvane: --chart needs a file name; see 'corvane --help'\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.arguments[0]);
    temp_dir dir;
    run_options options;
    options.arguments = r.arguments;
    // Input that would start a short run: none of them may read it.
    const run_result result = run_corvane(dir.path(), "4\n", options);
    EXPECT_EQ(result.status, r.status);
    EXPECT_EQ(result.out, r.out);
    EXPECT_EQ(result.err, r.err);
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a file was left in the directory";
  }

  temp_dir dir;
  const run_result plain = run_corvane(dir.path(), "4\n");
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(plain.out.starts_with(help_and_prompt())) << "no arguments: the benchmark runs as before";
  EXPECT_TRUE(fs::exists(dir / "pi.out"));
}

TEST(ArgumentsTest, BadCopiesAreRefused) {
  for (const char* value : {"0", "-2", "abc", "3x", "1025", "", " 2", "2.0", "99999999999"}) {
    SCOPED_TRACE(value);
    temp_dir dir;
    run_options options;
    options.arguments = {"--copies", value};
    const run_result result = run_corvane(dir.path(), "4\n", options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "no dialogue";
    EXPECT_EQ(result.err, std::string("corvane: --copies takes a number from 1 to 1024 or 'all', not '") + value +
                              "'; see 'corvane --help'\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  for (const auto& arguments : {std::vector<std::string>{"--copies=1"}, {"--copies", "1024"}}) {
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");  // a slow machine may pass a second with 1024 copies
    run_options options;
    options.arguments = arguments;
    const run_result result = run_corvane(dir.path(), "4\n", options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / "pi.out"));
  }
}

TEST(ArgumentsTest, VersionNamesTheBuild) {
  const std::string text = version_text();
  EXPECT_TRUE(text.starts_with("corvane 1.0\n"));
  for (const char* fact : {"\ncompiler: ", "\ntarget: ", "\nkernels: ", "\nbuild type: "})
    EXPECT_NE(text.find(fact), std::string::npos) << fact;
  EXPECT_NE(text.find("x86-64 Linux"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nCopyright (C) 2026 The Corvane developers\nLicense: MIT\n")) << text;
}

}  // namespace
}  // namespace corvane::test
