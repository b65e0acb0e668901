#include "tz/zone_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kavlon::tz {
namespace {

TEST(ZoneTable, ReadsNamesCoordinatesAndComments) {
  const std::string text =
      "# tzdb timezone descriptions\n"
      "#codes\tcoordinates\tTZ\tcomments\n"
      "AD\t+4230+00131\tEurope/Andorra\n"
      "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\r\n"
      "KI\t-0152-15720\tPacific/Kiritimati\tLine Islands\n"
      "XX\t+4230\tBroken/NoLongitude\n"
      "XX\t+4230+00131x\tBroken/Trailing\n"
      "XX\tjunk\n"
      "\n";
  const std::vector<ZoneTableEntry> rows = read_zone_table(text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Europe/Andorra");
  EXPECT_DOUBLE_EQ(rows[0].latitude, 42.5);
  EXPECT_DOUBLE_EQ(rows[0].longitude, 1 + 31 / 60.0);
  EXPECT_EQ(rows[0].comment, "");
  EXPECT_EQ(rows[1].name, "America/New_York");
  EXPECT_DOUBLE_EQ(rows[1].latitude, 40 + 42 / 60.0 + 51 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[1].longitude, -(74 + 0 / 60.0 + 23 / 3600.0));
  EXPECT_EQ(rows[1].comment, "Eastern (most areas)");
  EXPECT_DOUBLE_EQ(rows[2].latitude, -(1 + 52 / 60.0));
  EXPECT_DOUBLE_EQ(rows[2].longitude, -(157 + 20 / 60.0));
}

TEST(ZoneTable, LoadsTheFolderFileOrSaysWhyNot) {
  test::TempFolder dir;
  EXPECT_FALSE(load_zone_table(dir.path()));
  std::ofstream(dir.path() / "zone1970.tab") << "IL\t+314650+0351326\tAsia/Jerusalem\n";
  const auto rows = load_zone_table(dir.path());
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().name, "Asia/Jerusalem");

  const auto system = load_zone_table(system_zone_folder());
  ASSERT_TRUE(system) << system.error();
  EXPECT_GT(system->size(), 300u);
}

}  // namespace
}  // namespace kavlon::tz
