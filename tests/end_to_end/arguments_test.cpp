// The command line: --help and --version answer on standard output and end
// the program; other arguments are refused on standard error; none of them
// reads standard input or leaves a file behind.
#include <cstdlib>
#include <filesystem>

#if defined(CORVANE_KERNELS_X86)
#include "engine/x86_lanes.hpp"
#endif
#include "run/arguments.hpp"
#include "run/help_text.hpp"
#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// The help, written out here so that a changed word of it fails.
const std::string usage =
    "Usage: corvane [--copies N | --copies all]\n"
    "       corvane --report [--csv | --markdown] [--chart FILE.svg] [HISTORY...]\n"
    "       corvane --report --link PAGE_URL [HISTORY...]\n"
    "       corvane --environment\n"
    "       corvane --help | --version\n"
    "\n"
    "Corvane measures a computer's computing power: it computes pi with Machin's\n"
    "formula to 4..256000 digits, in base-10000 words whose carries, quotients and\n"
    "remainders are IEEE binary32, and times the computation.\n"
    "\n"
    "It asks for the number of digits on standard input; in a script, give it there:\n"
    "    echo 16000 | corvane\n"
    "\n"
    "It works in the current directory:\n"
    "  pi.out       the result: arctan(1/5), arctan(1/239) and pi (written)\n"
    "  pi.tst       the timing record (written)\n"
    "  corvane.dat  the benchmark history: its last line names your computing\n"
    "               environment; a run of at least one second appends its\n"
    "               benchmark value under that name (read, then appended to)\n"
    "Every run checks its pi.out against pi's known decimals and, at 1000, 2000,\n"
    "4000, ..., 256000 digits, against the reference digest of the whole file.\n"
    "\n"
    "Exit status (a POSIX shell sees it modulo 256):\n"
    "     0  normal end, with or without the history update\n"
    "     2  an argument that is not understood\n"
    "   901  the digit count cannot be read\n"
    "   903  a write to pi.tst, pi.out or standard output failed; a report's chart\n"
    "        cannot be written\n"
    "   912  reading or appending to corvane.dat failed, or flushing it to the disk;\n"
    "        a report lacks the memory for its histories\n"
    "   950  the result failed its verification; the history is left alone\n"
    "   960  the memory or the threads for the copies cannot be had\n"
    "   970  --link: the histories hold no results, or none that fit a link\n"
    "  1000  pi.tst cannot be opened or locked, or is one file with another of the\n"
    "        run's, or another run holds it\n"
    "  1001  pi.out cannot be opened, or is one file with another of the run's\n"
    "  1002  corvane.dat is missing, cannot be opened for reading, or is one file\n"
    "        with another; a report's history cannot be read\n"
    "  1003  corvane.dat cannot be closed\n"
    "  1004  corvane.dat cannot be opened for appending\n"
    "\n"
    "Options:\n"
    "  --copies N    run N copies of the computation at once, one a thread, for the\n"
    "                throughput of the whole machine (1..1024); the copies check\n"
    "                each other, and the history line is marked [N copies]\n"
    "  --copies all  one copy for each processor this process may run on, within\n"
    "                its processor quota (a container's)\n"
    "  --report      compare the environments of the histories (corvane.dat when\n"
    "                none is named), single runs and runs of copies apart: runs,\n"
    "                best, median, last, spread and relative speed\n"
    "  --csv         the report as CSV (RFC 4180)\n"
    "  --markdown    the report as Markdown tables\n"
    "  --chart FILE  also write the report as an SVG bar chart to FILE\n"
    "  --link URL    print a link to the page at URL that shows the histories'\n"
    "                results in its comparison, on any device (at most 4000\n"
    "                characters: the environments nearest their kind's best first)\n"
    "  --environment print a name for this environment, to start a history:\n"
    "                corvane --environment > corvane.dat\n"
    "  --help        show this text and end\n"
    "  --version     show the version and the build, to name the environment, and end\n"
    "\n"
    "The manual: man corvane (corvane.1 in the sources; corvane.txt on Windows).\n";

// The version, from what the build tells of itself.
std::string version() {
#if !defined(CORVANE_KERNELS_X86)
  // has_sse41 comes from a header included only under the opposite condition, so this branch must
  // not call it.
  const std::string kernels = "portable";
#else
  // Asked while the test runs, so the expected line follows the answer on this machine and is not
  // fixed by the build.
  const std::string kernels = has_sse41() ? "SSE4.1 lanes" : "SSE2 lanes";
#endif
  // The two CORVANE_TEST macros must be string literals, as they are joined to their neighbours
  // without an operator. The target is written out, so the comparison holds only for a build for
  // x86-64 Linux.
  return "corvane 1.0\n"
         "compiler: " CORVANE_TEST_COMPILER "\n"
         "target: x86-64 Linux\n"
         "kernels: " + kernels + "\n"
         "build type: " CORVANE_TEST_BUILD_TYPE "\n"
         "\n"
         "Copyright (C) 2026 The Corvane developers\n"
         "License: MIT\n";
}

// Each row runs the program itself and compares what it shows outside: the exit status, both
// output streams to the last character, and whether files were left.
TEST(ArgumentsTest, EachArgumentHasItsAnswer) {
  struct row {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  // An answer goes to standard output with status 0, a refusal to standard error with status 2,
  // and the other stream stays empty. The digit count is not an argument, so 16000 is refused. An
  // empty value differs from a missing one: --chart= lacks a file name, whereas a bare --copies
  // needs a value. With --cop 2 the unknown name is reported, not the 2 after it.
  const row rows[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, version(), ""},
      {{"--speed"}, 2, "", "corvane: unknown option '--speed'; see 'corvane --help'\n"},
      {{"-h"}, 2, "", "corvane: unknown option '-h'; see 'corvane --help'\n"},
      {{"16000"}, 2, "", "corvane: unexpected argument '16000'; see 'corvane --help'\n"},
      {{"--help", "me"}, 2, "", "corvane: unexpected argument 'me'; see 'corvane --help'\n"},
      {{"--help", "--version"}, 2, "", "corvane: --help and --version cannot go together; see 'corvane --help'\n"},
      {{"--copies"}, 2, "", "corvane: option '--copies' needs a value; see 'corvane --help'\n"},
      {{"--copies", "2", "extra"}, 2, "", "corvane: unexpected argument 'extra'; see 'corvane --help'\n"},
      {{"--", "x"}, 2, "", "corvane: unexpected argument 'x'; see 'corvane --help'\n"},
      {{"--", "--report"}, 2, "", "corvane: unexpected argument '--report'; see 'corvane --help'\n"},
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
    // Each row needs at least one argument, since the first one labels its failures.
    SCOPED_TRACE(r.arguments[0]);
    // A directory for this row alone, so that a file found in it can only come from this run.
    temp_dir dir;
    run_options options;
    options.arguments = r.arguments;
    // Input that would start a short run: none of them may read it.
    const run_result result = run_corvane(dir.path(), "4\n", options);
    EXPECT_EQ(result.status, r.status);
    EXPECT_EQ(result.out, r.out);
    EXPECT_EQ(result.err, r.err);
    // A run that got as far as the computation would have written pi.out and pi.tst here.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a file was left in the directory";
  }

  // The counterpart to the table: the same input without arguments does start a run, which shows
  // that the 4 would have been enough and gives the empty directories above their meaning.
  temp_dir dir;
  // The run needs a history whose last line names the environment; without the file it would end
  // with status 1002 instead of 0.
  write_file(dir / "corvane.dat", "Desk\n");
  const run_result plain = run_corvane(dir.path(), "4\n");
  EXPECT_EQ(plain.status, 0);
  // Only the beginning is compared, because what follows depends on the run.
  EXPECT_TRUE(plain.out.starts_with(help_and_prompt())) << "no arguments: the benchmark runs as before";
  EXPECT_TRUE(fs::exists(dir / "pi.out"));
}

TEST(ArgumentsTest, BadCopiesAreRefused) {
  // 0 and 1025 lie just outside the range, and 99999999999 does not fit in 32 bits. The others are
  // not plain digits: a sign, letters, a fraction, a leading blank or nothing at all. 0 has to be
  // refused although the command read from "all" holds that very number.
  for (const char* value : {"0", "-2", "abc", "3x", "1025", "", " 2", "2.0", "99999999999"}) {
    SCOPED_TRACE(value);
    temp_dir dir;
    run_options options;
    options.arguments = {"--copies", value};
    const run_result result = run_corvane(dir.path(), "4\n", options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "no dialogue";
    // The value is quoted back unchanged, with its blank, or as '' when empty. The std::string
    // comes first because two character pointers cannot be added.
    EXPECT_EQ(result.err, std::string("corvane: --copies takes a number from 1 to 1024 or 'all', not '") + value +
                              "'; see 'corvane --help'\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  // Both ends of the range, in both ways of writing the value. The first element names its type so
  // that the braces of the second are taken as a list of strings too.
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

// Calls version_text directly, without starting the program, and checks only its parts, so it need
// not know the compiler or the build type as the exact comparison of --version must.
TEST(ArgumentsTest, VersionNamesTheBuild) {
  const std::string text = version_text();
  EXPECT_TRUE(text.starts_with("corvane 1.0\n"));
  // The line break before each name makes sure that it begins a line.
  for (const char* fact : {"\ncompiler: ", "\ntarget: ", "\nkernels: ", "\nbuild type: "})
    EXPECT_NE(text.find(fact), std::string::npos) << fact;
  EXPECT_NE(text.find("x86-64 Linux"), std::string::npos);
  // The notice must close the text: anything printed after the licence line would fail here.
  EXPECT_TRUE(text.ends_with("\nCopyright (C) 2026 The Corvane developers\nLicense: MIT\n")) << text;
}

}  // namespace
}  // namespace corvane::test
