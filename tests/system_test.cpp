// The system layer's failures: each failing call hands back its own reason,
// which every failure line of the program quotes; and the
// identities of files, by which the rule of one file per name tells two
// names of one file; and the whole-file and end-of-file reads that every
// platform shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <system_error>
#include <optional>
#include <random>
#include <utility>
#include <vector>
#include <string>

#include "files/locks.hpp"
#include "files/one_file.hpp"
#include "files/one_file_text.hpp"
#include "files/reads.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

using namespace files;  // the policy over these primitives: the one-file rule, the locks, the reads

// A handle that names no open file.
#if defined(_WIN32)
constexpr std::intptr_t no_open_file = 0;
#else
constexpr std::intptr_t no_open_file = 1 << 20;  // far above any descriptor the process has open
#endif
const file no_file{no_open_file};

// The value of a call that must not fail.
template <typename T>
T value_of(result<T> done) {
  if (!done) {
    ADD_FAILURE() << done.error().reason;
    return T{};
  }
  return *std::move(done);
}

TEST(SystemTest, EveryFailingCallTellsItsReason) {
  struct row {
    const char* call;
    std::function<std::optional<error>()> failure;  // the reason the call hands back, if it fails
  };
  const auto reason = [](const auto& done) { return done ? std::nullopt : std::optional(done.error()); };
  char buffer[16];
  const row rows[] = {
      {"make_empty", [&] { return reason(make_empty(no_file)); }},
      {"flush_to_disk", [&] { return reason(flush_to_disk(no_file)); }},
      {"close", [&] { return reason(file{no_open_file}.close()); }},
      {"size_of", [&] { return reason(size_of(no_file)); }},
      {"last_bytes", [&] { return reason(last_bytes(no_file, 10)); }},
      {"read_some", [&] { return reason(read_some(no_file, buffer, sizeof buffer)); }},
      {"read_range", [&] { return reason(read_range(no_file, 0, 10)); }},
      {"read_from", [&] { return reason(read_from(no_file, 0, [](std::string_view) {})); }},
      {"write_all", [&] { return reason(write_all(no_file, "text")); }},
      {"append_all", [&] { return reason(append_all(no_file, "text")); }},
      {"truncate_to", [&] { return reason(truncate_to(no_file, 0)); }},
      {"lock", [&] { return reason(lock(no_file)); }},
      {"try_lock", [&] { return reason(try_lock(no_file)); }},
      {"size_without_trailing_nuls", [&] { return reason(size_without_trailing_nuls(no_file)); }},
  };
  // Another failure's reason, which no call may hand back as its own.
  const auto missing = open_for_reading("no such file here");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().reason.empty());
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    const std::optional<error> failure = r.failure();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->reason.empty());
    EXPECT_NE(failure->reason, missing.error().reason);
  }
  EXPECT_FALSE(is_regular(no_file));
  EXPECT_FALSE(same_file(no_file, no_file));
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
// Files taken one at a time find the pair that comparing every two finds,
// over lists that mix whole identities, indexes alone, nothing told, no
// identity at all and every sharing.
TEST(SystemTest, TheFirstTwoNamesOfOneFileAmongMany) {
  using known = file_identity::known;
  // The definition, pair by pair: the first later file, then its first earlier one.
  const auto by_every_two = [](const std::vector<named_file>& files) -> std::optional<std::pair<std::size_t, std::size_t>> {
    for (std::size_t later = 1; later < files.size(); ++later)
      for (std::size_t earlier = 0; earlier < later; ++earlier) {
        const named_file &a = files[earlier], &b = files[later];
        if (a.identity && b.identity && may_be_one_file(*a.identity, *b.identity) &&
            !(a.sharing != 0 && a.sharing == b.sharing))
          return std::pair{earlier, later};
      }
    return std::nullopt;
  };
  std::mt19937 random(20261219);  // the same lists in every run
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int clashes = 0;
  for (int list = 0; list < 3000; ++list) {
    std::vector<named_file> files;
    const int count = 1 + pick(9);
    for (int i = 0; i < count; ++i) {
      const int kind = pick(10);
      std::optional<file_identity> identity;
      const auto volume = static_cast<std::uint64_t>(pick(2)), index = static_cast<std::uint64_t>(pick(6));
      if (kind < 6) identity = file_identity{volume, index};
      else if (kind < 8) identity = file_identity{0, index, known::index_only};
      else if (kind < 9) identity = file_identity{0, 0, known::nothing};
      files.push_back({"f" + std::to_string(i), identity, pick(4) - 1});
    }
    const auto expected = by_every_two(files);
    clashes += expected.has_value();
    ASSERT_EQ(first_shared_file(files), expected) << "list " << list;
  }
  EXPECT_GT(clashes, 300) << "the lists hold clashes of every kind";
  EXPECT_LT(clashes, 2700) << "and lists without one";

}

// A directory of this test's own under the temporary directory, or none
// when none can be made.  Its name is no other process's: suites of two
// build trees may run at once, and std::rand() starts alike in every one.
std::optional<std::filesystem::path> fresh_directory(const std::string& stem) {
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto dir = base / (stem + std::to_string(random()) + "_" + std::to_string(tick));
    if (std::filesystem::create_directory(dir, error)) return dir;  // false: the name is taken
    if (error) return std::nullopt;
  }
  return std::nullopt;
}

// An identity told in part (a file ID without its volume, as wine tells of
// a handle from a Unix shell) or not at all: a file that may be another is
// taken for it, never for no file.
TEST(SystemTest, AnIdentityToldInPartIsNeverTakenForAnotherFile) {
  using known = file_identity::known;
  const file_identity a{1, 7}, b{1, 8}, a_elsewhere{2, 7}, index_of_a{0, 7, known::index_only},
      index_of_b{0, 8, known::index_only}, nothing{0, 0, known::nothing};
  struct row {
    const char* situation;
    file_identity first, second;
    bool may_be_one;
  };
  const row rows[] = {
      {"whole and equal", a, a, true},
      {"whole, another index", a, b, false},
      {"whole, another volume", a, a_elsewhere, false},
      {"the index alone, equal", index_of_a, a, true},
      {"the index alone, equal to one elsewhere", a_elsewhere, index_of_a, true},
      {"the index alone, another", index_of_a, b, false},
      {"two indexes alone", index_of_a, index_of_b, false},
      {"nothing told, against a file", nothing, b, true},
      {"nothing told, against an index", index_of_b, nothing, true},
      {"nothing told of both", nothing, nothing, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.situation);
    EXPECT_EQ(may_be_one_file(r.first, r.second), r.may_be_one);
    EXPECT_EQ(may_be_one_file(r.second, r.first), r.may_be_one) << "the other way round";
    const std::vector<named_file> files{{"standard output", r.first}, {"corvane.dat", r.second}};
    EXPECT_EQ(first_shared_file(files).has_value(), r.may_be_one);
  }
  // The streams may share a file, whatever is told of them.
  EXPECT_FALSE(first_shared_file({{"standard output", nothing, -1}, {"standard error", nothing, -1}}));
  EXPECT_FALSE(first_shared_file({{"standard output", std::nullopt}, {"corvane.dat", nothing}})) << "no file";

  const named_file unknown{"standard output", nothing, -1, "Invalid handle"};
  EXPECT_EQ(one_file_line(unknown, {"corvane.dat", a}),
            "standard output is a file that the system tells no identity of (Invalid handle), so it may be "
            "corvane.dat");
  EXPECT_EQ(one_file_line({"pi.out", a}, {"standard error", nothing}),
            "standard error is a file that the system tells no identity of, so it may be pi.out");
  EXPECT_EQ(one_file_line({"standard output", index_of_a}, {"corvane.dat", a}),
            "standard output and corvane.dat are one file");
}

// A file has one identity under each of its names and through each open
// handle; another file, a directory and a missing name have none of it.
TEST(SystemTest, OneFileOneIdentity) {
  std::error_code error;
  const auto made = fresh_directory("corvane_identity_");
  if (!made) GTEST_SKIP() << "no directory to make under the temporary directory";
  const auto& dir = *made;
  const std::string first = (dir / "first").string(), link = (dir / "hard link").string(),
                    other = (dir / "other").string();
  for (const std::string& name : {first, other}) {
    auto f = open_read_write(name.c_str());
    ASSERT_TRUE(f);
    ASSERT_TRUE(write_all(*f, "content"));
    ASSERT_TRUE(f->close());
  }
  std::filesystem::create_hard_link(first, link, error);
  if (error) {
    std::filesystem::remove_all(dir, error);
    GTEST_SKIP() << "no hard links here";
  }
  const auto identity = regular_file_identity(first.c_str());
  ASSERT_TRUE(identity);
  EXPECT_EQ(regular_file_identity(link.c_str()), identity);
  auto opened = open_for_reading(link.c_str());
  ASSERT_TRUE(opened);
  EXPECT_EQ(regular_file_identity(*opened), identity);
  EXPECT_TRUE(opened->close());
  EXPECT_NE(regular_file_identity(other.c_str()), identity);
  EXPECT_TRUE(regular_file_identity(other.c_str()));
  EXPECT_FALSE(regular_file_identity(dir.string().c_str())) << "a directory";
  EXPECT_FALSE(regular_file_identity((dir / "missing").string().c_str()));
  std::filesystem::remove_all(dir, error);
}

// A name in any script, held in UTF-8, reaches the file of that name: the
// standard library, which opens it by its UTF-16 name on Windows, finds it
// and its content there, and no file that a code page makes of the name.
TEST(SystemTest, NamesInAnyScriptReachTheirOwnFile) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir = fs::temp_directory_path(error) / ("corvane_names_" + std::to_string(std::random_device{}()));
  if (error || !fs::create_directories(dir, error)) GTEST_SKIP() << "no directory to make: " << error.message();
  const auto utf8_of = [](const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const auto path_of = [](const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); };
  const std::string folder = "Messungen \u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac";
  ASSERT_TRUE(fs::create_directory(dir / path_of(folder), error)) << error.message();
  const std::string names[] = {
      "\u03a9mega.dat",                                  // Greek
      "\u041e\u0442\u0447\u0451\u0442.dat",                // Cyrillic
      "\u6771\u4eac\u306e\u8a08\u6e2c.dat",                // CJK
      folder + "/\u03a9 \u041e \u6771 \U0001F600.svg",       // in that folder, and beyond the BMP
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string full = utf8_of(dir) + "/" + name;
    auto f = open_read_write(full.c_str());
    ASSERT_TRUE(f) << f.error().reason;
    ASSERT_TRUE(write_all(*f, name));
    const auto identity = regular_file_identity(*f);
    ASSERT_TRUE(f->close());
    EXPECT_TRUE(file_exists(full.c_str()));
    EXPECT_EQ(regular_file_identity(full.c_str()), identity);
    std::ifstream in(path_of(full), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, name) << "the file of that name holds what was written";
    auto reading = open_for_reading(full.c_str());
    ASSERT_TRUE(reading);
    EXPECT_EQ(value_of(read_range(*reading, 0, 100)), name);
    EXPECT_TRUE(reading->close());
  }
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, std::size(names)) << "no file of another name";
  fs::remove_all(dir, error);
}

// The reads that every platform shares, over files of more than one read's
// block: each takes exactly the bytes it is asked for, wherever the blocks
// end, against the file's content cut by hand.
TEST(SystemTest, WholeAndEndReadsTakeTheBytesAskedFor) {
  std::error_code error;
  const auto made = fresh_directory("corvane_reads_");
  if (!made) GTEST_SKIP() << "no directory to make under the temporary directory";
  const auto& dir = *made;
  std::string content(150000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i * 7 % 26);
  const std::string name = (dir / "data").string(), empty_name = (dir / "empty").string();
  for (const auto& [file_name, text] : {std::pair{name, content}, std::pair{empty_name, std::string()}}) {
    auto f = open_read_write(file_name.c_str());
    ASSERT_TRUE(f);
    ASSERT_TRUE(write_all(*f, text));
    ASSERT_TRUE(f->close());
  }
  auto f = open_for_reading(name.c_str()), empty = open_for_reading(empty_name.c_str());
  ASSERT_TRUE(f && empty);
  for (const std::size_t limit : {0, 1, 65535, 65536, 65537, 131072, 149999, 150000, 150001, 1 << 20}) {
    SCOPED_TRACE("read_range from 0 " + std::to_string(limit));
    EXPECT_EQ(value_of(read_range(*f, 0, limit)), content.substr(0, limit));
    EXPECT_EQ(value_of(read_range(*empty, 0, limit)), "");
  }
  for (const std::size_t count : {0, 1, 4, 65536, 65537, 150000, 200000}) {
    SCOPED_TRACE("last_bytes " + std::to_string(count));
    EXPECT_EQ(value_of(last_bytes(*f, count)), content.substr(content.size() - std::min(count, content.size())));
    EXPECT_EQ(value_of(last_bytes(*empty, count)), "");
  }
  EXPECT_TRUE(f->close());
  // read_from starts at its byte, wherever a read left the file.
  auto g = open_for_reading(name.c_str());
  ASSERT_TRUE(g);
  char first[100];
  ASSERT_EQ(value_of(read_some(*g, first, sizeof first)), 100u);
  std::string rest;
  std::size_t blocks = 0;
  EXPECT_TRUE(read_from(*g, 100, [&](std::string_view block) { rest += block, ++blocks; }));
  EXPECT_EQ(rest, content.substr(100));
  EXPECT_GE(blocks, 3u) << "in blocks, not at once";
  EXPECT_TRUE(g->close());
  EXPECT_TRUE(empty->close());
  std::filesystem::remove_all(dir, error);
}

// The size without the NULs at the end passes NULs written over more than
// one read's block, and a hole (made by extending the file) however long.
TEST(SystemTest, TheSizeWithoutTrailingNulsPassesWrittenNulsAndHoles) {
  std::error_code error;
  const auto made = fresh_directory("corvane_nuls_");
  if (!made) GTEST_SKIP() << "no directory to make under the temporary directory";
  const std::string name = (*made / "data").string();
  struct row {
    const char* label;
    std::string content;
    std::uintmax_t extended_to;  // 0: not extended
    std::uint64_t expected;
  };
  const std::string text = std::string("Desk\n\0\0text") + std::string(70000, 'x');
  const row rows[] = {
      {"no NULs", text, 0, text.size()},
      {"written NULs", text + std::string(200000, '\0'), 0, text.size()},
      {"NULs alone", std::string(70000, '\0'), 0, 0},
      {"empty", "", 0, 0},
      {"a hole", text, std::uintmax_t{64} << 20, text.size()},
      {"written NULs, then a hole", text + std::string(5, '\0'), std::uintmax_t{64} << 20, text.size()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    {
      auto f = open_read_write(name.c_str());
      ASSERT_TRUE(f);
      ASSERT_TRUE(truncate_to(*f, 0));
      ASSERT_TRUE(write_all(*f, r.content));
    }
    if (r.extended_to) std::filesystem::resize_file(name, r.extended_to);
    auto f = open_for_reading(name.c_str());
    ASSERT_TRUE(f);
    EXPECT_EQ(value_of(size_without_trailing_nuls(*f)), r.expected);
    std::string read;
    EXPECT_TRUE(read_from(*f, 0, [&](std::string_view block) { read += block; }, r.expected));
    EXPECT_EQ(read, r.content.substr(0, r.expected)) << "read_from stops where it is told";
  }
  std::filesystem::remove_all(*made, error);
}

// A file closes itself when its one owner lets it go, and its lock goes
// with it: a moved file is closed once, by its new owner, and the lock
// stays taken until then.
TEST(SystemTest, AFileClosesItselfAndReleasesItsLockWhenItsOwnerGoes) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "under Node.js a lock is flock(1)'s, which may be missing";
#endif
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error) / ("corvane_handles_" + std::to_string(std::random_device{}()));
  if (error || !std::filesystem::create_directories(dir, error)) GTEST_SKIP() << "no directory to make: " << error.message();
  const std::string name = (dir / "locked").string();
  auto other = open_read_write(name.c_str());
  ASSERT_TRUE(other);
  {
    auto first = open_read_write(name.c_str());
    ASSERT_TRUE(first);
    ASSERT_TRUE(try_lock(*first));
    EXPECT_FALSE(try_lock(*other)) << "held by the first handle";
    EXPECT_EQ(try_to_lock(*other).what, lock_outcome::kind::held_by_another_run) << "and it means another run";
    file moved = std::move(*first);
    EXPECT_TRUE(first->close()) << "the moved-from file owns nothing";
    EXPECT_FALSE(try_lock(*other)) << "the move keeps the file open and locked";
    EXPECT_TRUE(write_all(moved, "still open"));
  }
  EXPECT_TRUE(try_lock(*other)) << "the lock went with the file's owner";
  EXPECT_EQ(value_of(read_range(*other, 0, 100)), "still open");
  unlock(*other);
  EXPECT_TRUE(other->close());
  EXPECT_TRUE(other->close()) << "closing it again does nothing";
  std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace corvane::system
