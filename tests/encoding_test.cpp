/*
 * Checks how the encoding of a history is told from its first bytes, and how two bytes become a
 * UTF-16 unit and go back to bytes. The encoding found by the first step is what gives the second
 * its byte order.
 */
#include "history/encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(EncodingTest, TheFirstBytesTellTheEncodingAndTheMark) {
  struct row {
    std::string head;
    history_encoding encoding;
    std::size_t mark;
  };
  // A mark counts only when it is whole and at the very start: EF BB without BF is plain bytes
  // with a mark of 0.
  const row rows[] = {
      {"\xFF\xFEP", history_encoding::utf16le, 2}, {"\xFE\xFF\0", history_encoding::utf16be, 2},
      {"\xEF\xBB\xBF", history_encoding::bytes, 3}, {"\xEF\xBBP", history_encoding::bytes, 0},
      {"\xFF\xFF\xFE", history_encoding::bytes, 0}, {"\xFF", history_encoding::bytes, 0},
      {"PC ", history_encoding::bytes, 0},          {"", history_encoding::bytes, 0},
      {"\xFE\xFF", history_encoding::utf16be, 2},   {"\xEF\xBB", history_encoding::bytes, 0},
  };
  for (const row& r : rows) {
    const encoding_mark sniffed = sniff_encoding(r.head);
    EXPECT_EQ(sniffed.encoding, r.encoding) << testing::PrintToString(r.head);
    EXPECT_EQ(sniffed.size, r.mark) << testing::PrintToString(r.head);
  }
  EXPECT_EQ(encoding_head_size, 3u);
}

TEST(EncodingTest, AUtf16UnitIsTwoBytesInTheFilesOrder) {
  EXPECT_EQ(utf16_unit(0x41, 0x00, history_encoding::utf16le), u'A');
  EXPECT_EQ(utf16_unit(0x00, 0x41, history_encoding::utf16be), u'A');
  EXPECT_EQ(utf16_unit(0xAC, 0x20, history_encoding::utf16le), u'\u20AC');
  EXPECT_EQ(utf16_unit(0x20, 0xAC, history_encoding::utf16be), u'\u20AC');
  // 3D D8 is the unit D83D, half of a surrogate pair; even alone it must come back as the same two
  // bytes.
  EXPECT_EQ(encoded(std::u16string(1, utf16_unit(0x3D, 0xD8, history_encoding::utf16le)), history_encoding::utf16le),
            "\x3D\xD8");
}

}  // namespace
}  // namespace corvane
