/*
 * Checks how the program opens and writes its two output files, "pi.tst" and "pi.out", when
 * something stands in the way. The tests put a directory, old content, a size limit or missing
 * permissions in place, run the program, and compare the console, the status and what the files
 * hold afterwards. They rely on the order of the run: "pi.tst" is opened before "pi.out", and its
 * first records are written before the first block of results.
 */
#include <filesystem>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

void make_read_only(const fs::path& file, const std::string& content) {
  // The content goes in first, because the new mode takes the right to write from the owner too.
  write_file(file, content);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FilesTest, ADirectoryInPlaceOfAFileCannotBeOpened) {
  {
    temp_dir dir;
    fs::create_directory(dir / "pi.tst");
    expect_failure(run_corvane(dir.path(), "8\n"), " Error opening pi.tst", 1000, "corvane: pi.tst: Is a directory");
    EXPECT_FALSE(fs::exists(dir / "pi.out"));
  }
  {
    temp_dir dir;
    write_file(dir / "pi.tst", "old timing\n");
    fs::create_directory(dir / "pi.out");
    expect_failure(run_corvane(dir.path(), "8\n"), " Error opening pi.out", 1001, "corvane: pi.out: Is a directory");
    // "pi.tst" was already open when "pi.out" failed, so opening must not empty a file.
    EXPECT_EQ(read_file(dir / "pi.tst"), "old timing\n");  // nothing written to it yet
  }
}

TEST(FilesTest, AnExistingFileIsRewrittenFromItsStart) {
  temp_dir dir;
  // 5000 bytes are more than the new content needs, so a rewrite that did not cut the file would
  // leave old letters behind it.
  write_file(dir / "pi.tst", std::string(5000, 'T'));
  write_file(dir / "pi.out", std::string(5000, 'O'));
  write_file(dir / "corvane.dat", "Desk\n");
  ASSERT_EQ(run_corvane(dir.path(), "4\n").status, 0);
  EXPECT_EQ(read_file(dir / "pi.out"), "ArcTangent(1 / 5)=0.1973\n\nArcTangent(1/239)=0.0041\n\nPi=3.1415\n");
  EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
}

// A file-size limit that the first record (pi.tst) or the first block
// (pi.out) passes: the write fails, and the run says so.
TEST(FilesTest, AFailedWriteIsAWriteError) {
  for (const char* name : {"pi.tst", "pi.out"}) {
    temp_dir dir;
    run_options options;
    // bash counts this limit in units of 1024 bytes. With 0 the first record of "pi.tst" fails;
    // with 1 its records fit, but the first block for 4000 digits, 40 lines of 121 bytes, does
    // not. The word "limited" fills $0, so that "$@" starts at the program.
    options.wrapper = {"bash", "-c", std::string("ulimit -f ") + (name == std::string("pi.tst") ? "0" : "1") +
                                         " && exec \"$@\"", "limited"};
    const run_result r = run_corvane(dir.path(), "4000\n", options);
    SCOPED_TRACE(name);
    // Passing the limit raises SIGXFSZ, which ends a process by default; expect_failure wants no
    // signal, so the run must outlive it and report the error.
    expect_failure(r, " Write error.", 903, "corvane: cannot write " + std::string(name) + ": File too large");
    // pi.out is first written after the first series.
    EXPECT_EQ(r.out.find("Calculating arctg(1/239)") == std::string::npos, true);
    EXPECT_EQ(r.out.find("Calculating arctg(1/5)") != std::string::npos, std::string(name) == "pi.out");
  }
}

TEST(FilesTest, AnUnwritableDirectoryCannotHoldTheFiles) {
  SKIP_UNLESS_UNPRIVILEGED_RUNS();
  temp_dir dir;
  // Others may enter and list the directory but not create files in it, so the first file to be
  // opened fails.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  run_options options;
  options.unprivileged = true;
  expect_failure(run_corvane(dir.path(), "8\n", options), " Error opening pi.tst", 1000,
                 "corvane: pi.tst: Permission denied");
}

TEST(FilesTest, AWriteProtectedFileOpensButFailsAtItsFirstRecord) {
  SKIP_UNLESS_UNPRIVILEGED_RUNS();
  run_options options;
  options.unprivileged = true;
  {
    temp_dir dir;
    make_read_only(dir / "pi.tst", "kept\n");
    const run_result r = run_corvane(dir.path(), "8\n", options);
    expect_failure(r, " Write error.", 903, "corvane: cannot write pi.tst: Permission denied");
    // The error follows this line directly, so the run stopped before it computed anything.
    EXPECT_NE(r.out.find("Speed test data: dimension is     3\n Write error."), std::string::npos) << r.out;
    EXPECT_EQ(read_file(dir / "pi.tst"), "kept\n");
  }
  {
    temp_dir dir;
    make_read_only(dir / "pi.out", "kept\n");
    const run_result r = run_corvane(dir.path(), "8\n", options);
    expect_failure(r, " Write error.", 903, "corvane: cannot write pi.out: Permission denied");
    EXPECT_EQ(read_file(dir / "pi.out"), "kept\n");
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 2u);  // the header was written
  }
}

}  // namespace
}  // namespace corvane::test
