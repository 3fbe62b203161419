/*
 * Checks that the marker of a copy count, written after a name, can be split off again. The first
 * test goes from count to marker and back; the second feeds the splitter hand-written names, in
 * bytes and in UTF-16 units, and expects the same answer from both.
 */
#include "history/rate_marker.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace corvane {
namespace {

// Widens byte by byte, which is right for ASCII only: a multi-byte UTF-8 character would become
// several wrong units.
std::u16string units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(RateMarkerTest, AMarkerReadsBackAsItWasWritten) {
  // The counts straddle changes in digit count, up to the ten digits of INT32_MAX.
  for (const std::int32_t copies : {1, 2, 9, 10, 64, 1024, INT32_MAX}) {
    const std::string digits = std::to_string(copies);
    const std::u16string marker = rate_marker(copies);
    EXPECT_EQ(marker, units(" [" + digits + " copies]"));
    // The width depends on the number of digits, not on the count: 1024 has 4 digits, and the
    // fixed text adds 10 units, making 14.
    EXPECT_EQ(marker.size(), rate_marker_width(digits.size()));
    EXPECT_EQ(rate_marker_pattern(digits.size()), units(" [" + std::string(digits.size(), '#') + " copies]"));
    const std::u16string name = u"My desk PC" + marker;
    const auto marked = split_rate_marker(name);
    ASSERT_TRUE(marked) << copies;
    EXPECT_EQ(marked->name, u"My desk PC");
    EXPECT_EQ(marked->digits, units(digits));
  }
}

// The history's units and the report's UTF-8 split a name alike.
TEST(RateMarkerTest, OnlyANameEndingInAWholeMarkerIsSplit) {
  struct row {
    std::string name;
    bool marked;
    std::string before, digits;
  };
  // Digits come back as text, so leading zeros and a number too large for 64 bits survive. Only
  // the last marker is taken off, and its leading blank is part of it, though the name before may
  // be empty.
  const row rows[] = {
      {"PC [2 copies]", true, "PC", "2"},
      {" [15 copies]", true, "", "15"},
      {"PC [007 copies]", true, "PC", "007"},
      {"PC [99999999999999999999 copies]", true, "PC", "99999999999999999999"},
      {"PC [2 copies] [3 copies]", true, "PC [2 copies]", "3"},
      {"PC[2 copies]", false, "", ""},
      {"PC [ copies]", false, "", ""},
      {"[2 copies]", false, "", ""},
      {"2 copies]", false, "", ""},
      {"PC [2 copies] ", false, "", ""},
      {"PC [2 copies", false, "", ""},
      {"PC [-2 copies]", false, "", ""},
      {"PC", false, "", ""},
      {"", false, "", ""},
  };
  for (const row& r : rows) {
    const auto bytes = split_rate_marker(std::string_view(r.name));
    // Kept in a variable so that the view passed below refers to storage that outlives the checks.
    const std::u16string wide = units(r.name);
    const auto unit = split_rate_marker(std::u16string_view(wide));
    EXPECT_EQ(bytes.has_value(), r.marked) << r.name;
    EXPECT_EQ(unit.has_value(), r.marked) << r.name;
    // Rows without a marker end here; reading an empty optional would be undefined.
    if (!bytes || !unit) continue;
    EXPECT_EQ(bytes->name, r.before) << r.name;
    EXPECT_EQ(bytes->digits, r.digits) << r.name;
    EXPECT_EQ(unit->name, units(r.before)) << r.name;
    EXPECT_EQ(unit->digits, units(r.digits)) << r.name;
  }
}

}  // namespace
}  // namespace corvane
