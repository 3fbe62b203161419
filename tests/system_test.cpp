// The system layer's failures: each failing call leaves its own reason for
// last_error, which every failure line of the program quotes; and the
// identities of files, by which the rule of one file per name tells two
// names of one file; and the whole-file and end-of-file reads that every
// platform shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "system/one_file.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

// A handle that names no open file.
#if defined(_WIN32)
const file no_file{0};
#else
const file no_file{1 << 20};  // far above any descriptor the process has open
#endif

TEST(SystemTest, EveryFailingCallTellsItsReason) {
  struct row {
    const char* call;
    std::function<bool()> fails;  // true when the call reports its failure
  };
  char buffer[16];
  const row rows[] = {
      {"make_empty", [] { return !make_empty(no_file); }},
      {"flush_to_disk", [] { return !flush_to_disk(no_file); }},
      {"close", [] { return !close(no_file); }},
      {"size_of", [] { return !size_of(no_file); }},
      {"last_bytes", [] { return !last_bytes(no_file, 10); }},
      {"is_regular", [] { return !is_regular(no_file); }},
      {"same_file", [] { return !same_file(no_file, no_file); }},
      {"read_some", [&] { return read_some(no_file, buffer, sizeof buffer) < 0; }},
      {"read_from_start", [] { return !read_from_start(no_file, 10); }},
      {"write_all", [] { return !write_all(no_file, "text"); }},
      {"append_all", [] { return !append_all(no_file, "text"); }},
      {"truncate_to", [] { return !truncate_to(no_file, 0); }},
      {"lock", [] { return !lock(no_file); }},
      {"try_lock", [] { return !try_lock(no_file); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    // A reason of another failure first: the call must put its own in place.
    ASSERT_FALSE(open_for_reading("no such file here"));
    const std::string before = last_error();
    ASSERT_TRUE(r.fails());
    EXPECT_NE(last_error(), before);
    EXPECT_FALSE(last_error().empty());
  }
}

// The rule of one file per name over identities alone: which two clash,
// and which may share.
TEST(SystemTest, TheFirstTwoNamesOfOneFile) {
  const file_identity a{1, 7}, b{1, 8}, a_elsewhere{2, 7};
  struct row {
    const char* situation;
    std::vector<named_file> files;
    std::optional<std::pair<std::size_t, std::size_t>> shared;
  };
  const row rows[] = {
      {"distinct files", {{"x", a}, {"y", b}, {"z", a_elsewhere}}, std::nullopt},
      {"files not there yet", {{"x", std::nullopt}, {"y", std::nullopt}}, std::nullopt},
      {"one file twice", {{"x", a}, {"y", b}, {"z", a}}, std::pair<std::size_t, std::size_t>{0, 2}},
      {"the first later file that clashes", {{"x", a}, {"y", b}, {"z", b}, {"w", a}},
       std::pair<std::size_t, std::size_t>{1, 2}},
      {"files that may share", {{"x", a, 1}, {"y", a, 1}}, std::nullopt},
      {"of two sharings", {{"x", a, 1}, {"y", a, 2}}, std::pair<std::size_t, std::size_t>{0, 1}},
      {"one that may share and one that may not", {{"x", a, 1}, {"y", a, 1}, {"z", a}},
       std::pair<std::size_t, std::size_t>{0, 2}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    EXPECT_EQ(first_shared_file(r.files), r.shared);
  }
  EXPECT_EQ(one_file_line({"corvane.dat", a}, {"pi.out", a}), "corvane.dat and pi.out are one file");
}

// A file has one identity under each of its names and through each open
// handle; another file, a directory and a missing name have none of it.
TEST(SystemTest, OneFileOneIdentity) {
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error) / ("corvane_identity_" + std::to_string(std::rand()));
  if (error || !std::filesystem::create_directories(dir, error)) GTEST_SKIP() << "no directory to make: " << error.message();
  const std::string first = (dir / "first").string(), link = (dir / "hard link").string(),
                    other = (dir / "other").string();
  for (const std::string& name : {first, other}) {
    const auto f = open_record(name.c_str());
    ASSERT_TRUE(f);
    ASSERT_TRUE(write_all(*f, "content"));
    ASSERT_TRUE(close(*f));
  }
  std::filesystem::create_hard_link(first, link, error);
  if (error) {
    std::filesystem::remove_all(dir, error);
    GTEST_SKIP() << "no hard links here";
  }
  const auto identity = regular_file_identity(first.c_str());
  ASSERT_TRUE(identity);
  EXPECT_EQ(regular_file_identity(link.c_str()), identity);
  const auto opened = open_for_reading(link.c_str());
  ASSERT_TRUE(opened);
  EXPECT_EQ(regular_file_identity(*opened), identity);
  close(*opened);
  EXPECT_NE(regular_file_identity(other.c_str()), identity);
  EXPECT_TRUE(regular_file_identity(other.c_str()));
  EXPECT_FALSE(regular_file_identity(dir.string().c_str())) << "a directory";
  EXPECT_FALSE(regular_file_identity((dir / "missing").string().c_str()));
  std::filesystem::remove_all(dir, error);
}

// The reads that every platform shares, over files of more than one read's
// block: each takes exactly the bytes it is asked for, wherever the blocks
// end, against the file's content cut by hand.
TEST(SystemTest, WholeAndEndReadsTakeTheBytesAskedFor) {
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error) / ("corvane_reads_" + std::to_string(std::rand()));
  if (error || !std::filesystem::create_directories(dir, error)) GTEST_SKIP() << "no directory to make: " << error.message();
  std::string content(150000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i * 7 % 26);
  const std::string name = (dir / "data").string(), empty_name = (dir / "empty").string();
  for (const auto& [file_name, text] : {std::pair{name, content}, std::pair{empty_name, std::string()}}) {
    const auto f = open_record(file_name.c_str());
    ASSERT_TRUE(f);
    ASSERT_TRUE(write_all(*f, text));
    ASSERT_TRUE(close(*f));
  }
  const auto f = open_for_reading(name.c_str()), empty = open_for_reading(empty_name.c_str());
  ASSERT_TRUE(f && empty);
  for (const std::size_t limit : {0, 1, 65535, 65536, 65537, 131072, 149999, 150000, 150001, 1 << 20}) {
    SCOPED_TRACE("read_from_start " + std::to_string(limit));
    EXPECT_EQ(read_from_start(*f, limit), content.substr(0, limit));
    EXPECT_EQ(read_from_start(*empty, limit), "");
  }
  for (const std::size_t count : {0, 1, 4, 65536, 65537, 150000, 200000}) {
    SCOPED_TRACE("last_bytes " + std::to_string(count));
    EXPECT_EQ(last_bytes(*f, count), content.substr(content.size() - std::min(count, content.size())));
    EXPECT_EQ(last_bytes(*empty, count), "");
  }
  close(*f);
  // read_to_end goes on from where a read left the file.
  const auto g = open_for_reading(name.c_str());
  ASSERT_TRUE(g);
  char first[100];
  ASSERT_EQ(read_some(*g, first, sizeof first), 100);
  std::string rest;
  std::size_t blocks = 0;
  EXPECT_TRUE(read_to_end(*g, [&](std::string_view block) { rest += block, ++blocks; }));
  EXPECT_EQ(rest, content.substr(100));
  EXPECT_GE(blocks, 3u) << "in blocks, not at once";
  close(*g);
  close(*empty);
  std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace corvane::system
