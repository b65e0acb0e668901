/*
 * Checks the reading of zone1970.tab and the searches over its rows. Most tests hand a few lines
 * of text to read_zone_table, so each position is known; the loading tests write the file into a
 * temporary folder or use the system's own. Distances and nearby zones are then worked out from
 * the parsed latitudes and longitudes.
 */
#include "tz/zone_table.h"

#include <gtest/gtest.h>

#include <cmath>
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
  // A row whose position is incomplete or has trailing characters is dropped alone, and later rows
  // are still read. The New York row ends in a carriage return, which must not reach its comment.
  const std::vector<ZoneTableEntry> rows = read_zone_table(text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Europe/Andorra");
  EXPECT_DOUBLE_EQ(rows[0].latitude, 42.5);
  EXPECT_DOUBLE_EQ(rows[0].longitude, 1 + 31 / 60.0);
  EXPECT_EQ(rows[0].comment, "");
  EXPECT_EQ(rows[1].name, "America/New_York");
  // Six digits are degrees, minutes and seconds, while the Andorra row has minutes only. Longitude
  // takes three digits for degrees: -0740023 is 74 degrees, 0 minutes, 23 seconds west.
  EXPECT_DOUBLE_EQ(rows[1].latitude, 40 + 42 / 60.0 + 51 / 3600.0);
  EXPECT_DOUBLE_EQ(rows[1].longitude, -(74 + 0 / 60.0 + 23 / 3600.0));
  EXPECT_EQ(rows[1].comment, "Eastern (most areas)");
  // The sign covers the minutes too: -0152 is -(1 + 52/60), not -1 + 52/60.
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
  // Only a lower bound, as the number of rows varies between database releases.
  EXPECT_GT(system->size(), 300u);
}

TEST(ZoneTable, DistancesAlongTheEarth) {
  EXPECT_NEAR(distance_km(40.7128, -74.0060, 51.5074, -0.1278), 5570, 10);  // New York to London
  EXPECT_NEAR(distance_km(31.7683, 35.2137, 31.7683, 35.2137), 0, 1e-9);
  // One degree along the equator; subtracting the longitudes directly would give 359 degrees.
  EXPECT_NEAR(distance_km(0, 179.5, 0, -179.5), 111.2, 0.5);                 // across the date line
  EXPECT_TRUE(std::isnan(distance_km(std::nan(""), 0, 0, 0)));
}

TEST(ZoneTable, ZonesNearAPlaceNearestFirstOrTheNearestAlone) {
  const std::vector<ZoneTableEntry> table = read_zone_table(
      "US\t+404251-0740023\tAmerica/New_York\n"
      "CA\t+4339-07923\tAmerica/Toronto\n"
      "US\t+421953-0830245\tAmerica/Detroit\n"
      "US\t+415100-0873900\tAmerica/Chicago\n"
      "IL\t+314650+0351326\tAsia/Jerusalem\n");
  const auto names = [](const std::vector<const ZoneTableEntry*>& zones) {
    std::vector<std::string> out;
    // The results point into the table, which must therefore outlive them; the names are copied
    // out.
    for (const ZoneTableEntry* z : zones) out.push_back(z->name);
    return out;
  };
  // Windsor, Ontario: Detroit across the river, then Toronto and Chicago within reach.
  EXPECT_EQ(names(zones_near(table, 42.3149, -83.0364)),
            (std::vector<std::string>{"America/Detroit", "America/Toronto", "America/Chicago"}));
  // Mid-Atlantic: nothing near, so the nearest alone.
  EXPECT_EQ(names(zones_near(table, 40, -40)), std::vector<std::string>{"America/New_York"});
  // An empty table or a NaN position gives no zones at all, not even a nearest one.
  EXPECT_TRUE(zones_near({}, 40, -40).empty());
  EXPECT_TRUE(zones_near(table, std::nan(""), 0).empty());
}

// Read once per folder: a later change to the file is not seen, and the rows are by name.
TEST(ZoneTable, TheSharedTableIsReadOnceAndSortedByName) {
  test::TempFolder dir;
  std::ofstream(dir.path() / "zone1970.tab") << "US\t+404251-0740023\tAmerica/New_York\n"
                                                "IL\t+314650+0351326\tAsia/Jerusalem\n"
                                                "AD\t+4230+00131\tEurope/Andorra\n"
                                                "US\t+415100-0873900\tAmerica/Chicago\n";
  // Held by reference, so the address check below can show that the second call returns the same
  // table.
  const std::vector<ZoneTableEntry>& first = shared_zone_table(dir.path());
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].name, "America/Chicago");
  EXPECT_EQ(first[3].name, "Europe/Andorra");
  std::ofstream(dir.path() / "zone1970.tab") << "IL\t+314650+0351326\tAsia/Jerusalem\n";
  EXPECT_EQ(&shared_zone_table(dir.path()), &first);
  EXPECT_EQ(shared_zone_table(dir.path()).size(), 4u);
  // Unlike load_zone_table, a missing file yields an empty table here and no error.
  EXPECT_TRUE(shared_zone_table(dir.path() / "missing").empty());
}

}  // namespace
}  // namespace kavlon::tz
