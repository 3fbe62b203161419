// A file the program writes, where writing is refused: it opens for reading
// alone, tells the refusal, and each write fails with the refusal's words.
// Root is refused writing to a file of the kernel's that its mode keeps
// read-only; elsewhere the case is skipped, and the end-to-end tests
// refuse it as another user.
#include <gtest/gtest.h>

#include <string>

#include "files/writable_file.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

// Readable, and refused for writing even to root.
constexpr const char* refused_name = "/sys/kernel/notes";

TEST(WritableFileTest, AFileRefusedForWritingOpensForReadingAndEachWriteTellsTheRefusal) {
  const auto direct = system::open_read_write(refused_name);
  if (direct || !direct.error().refused || !system::open_for_reading(refused_name))
    GTEST_SKIP() << refused_name << " is not readable and refused for writing here";
  for (const bool appending : {false, true}) {
    SCOPED_TRACE(appending ? "for appending" : "for reading and writing");
    auto file = appending ? files::writable_file::open_for_appending(refused_name)
                          : files::writable_file::open_record(refused_name);
    ASSERT_TRUE(file) << file.error().reason;
    ASSERT_TRUE(file->write_refusal());
    const std::string refusal = file->write_refusal()->reason;
    EXPECT_EQ(refusal, direct.error().reason) << "the refusal of the open, in the system's words";
    for (const auto& written : {file->write_all("x"), file->append_all("x"), file->truncate_to(0), file->make_empty()})
      EXPECT_EQ(written ? std::string("written") : written.error().reason, refusal);
    EXPECT_TRUE(file->write_all("")) << "nothing to write is no failure";
    EXPECT_TRUE(file->close());
  }
}

// A name that is missing where creating it is refused: the refusal is why
// it is missing, and the reason told, not "No such file or directory".
TEST(WritableFileTest, ANameRefusedCreationTellsTheRefusal) {
  const char* name = "/sys/kernel/corvane_missing";
  const auto direct = system::open_read_write(name);
  const auto reading = system::open_for_reading(name);
  if (direct || !direct.error().refused || reading || !reading.error().missing)
    GTEST_SKIP() << name << " is not missing, or creating it is not refused, here";
  for (const auto& file : {files::writable_file::open_record(name), files::writable_file::open_for_appending(name)}) {
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().reason, direct.error().reason);
    EXPECT_NE(file.error().reason, reading.error().reason);
  }
}

}  // namespace
}  // namespace corvane
