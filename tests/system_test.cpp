// The system layer's failures: each failing call leaves its own reason for
// last_error, which every failure line of the program quotes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

}  // namespace
}  // namespace corvane::system
