/*
 * Checks compute_molad against a table from an independent calendar, against one instant worked
 * out by hand, and on months and years for which it must return no value. The table test maps each
 * row's month name back to a Month through names_of, so an unknown name throws in at().
 */
#include "hebcal/molad.h"

#include <gtest/gtest.h>

#include "hebcal/reference_tables.h"

namespace kavlon::hebcal {
namespace {

using namespace std::chrono;

TEST(Molad, EveryMonthFrom5700To5900MatchesTheReference) {
  const auto months = testing::names_of<Month>(kMonthCount);
  const auto rows = testing::read_table("molad.csv");
  // read_table returns no rows when the file cannot be opened, and the loop would then pass
  // unseen. The 201 years have at least 12 months each, so 2412 rows or more.
  ASSERT_GT(rows.size(), 2400u);
  for (const auto& row : rows) {
    const std::uint64_t y = std::stoull(row[0]);
    const Month m = months.at(row[1]);
    const auto molad = compute_molad(y, m);
    ASSERT_TRUE(molad.has_value()) << row[0] << " " << row[1];
    SCOPED_TRACE(row[0] + " " + row[1]);
    ASSERT_EQ(molad->weekday, weekday(std::stoul(row[2])));
    ASSERT_EQ(molad->hour, std::stoi(row[3]));
    ASSERT_EQ(molad->minute, std::stoi(row[4]));
    ASSERT_EQ(molad->parts, std::stoi(row[5]));
    // The reference rounds the instant to the nearest millisecond, we floor it (a part is
    // 3 1/3 s, so the two can differ by one millisecond).
    const auto diff = molad->instant_utc.time_since_epoch().count() - std::stoll(row[6]);
    ASSERT_LE(diff, 0);
    ASSERT_GE(diff, -1);
  }
}

TEST(Molad, AdarOf5786IsReckonedInJerusalemMeanTime) {
  const auto molad = compute_molad(5786, Month::Adar);
  ASSERT_TRUE(molad.has_value());
  EXPECT_EQ(molad->weekday, Tuesday);
  EXPECT_EQ(molad->hour, 3);
  EXPECT_EQ(molad->minute, 50);
  // 12 parts of 3 1/3 s are the 40 seconds below.
  EXPECT_EQ(molad->parts, 12);
  // 03:50:40 at UTC+2:20:56.496.
  EXPECT_EQ(molad->instant_utc, sys_days(year{2026} / February / 17) + 1h + 29min + 43s + 504ms);
}

TEST(Molad, MonthsTheYearLacksAndYearsOutOfRangeHaveNone) {
  EXPECT_FALSE(compute_molad(5786, Month::AdarI).has_value());
  EXPECT_FALSE(compute_molad(5786, Month::AdarII).has_value());
  EXPECT_FALSE(compute_molad(5784, Month::Adar).has_value());
  EXPECT_TRUE(compute_molad(5784, Month::AdarII).has_value());
  EXPECT_FALSE(compute_molad(0, Month::Tishrei).has_value());
  EXPECT_FALSE(compute_molad(kMaxYear + 1, Month::Tishrei).has_value());
}

}  // namespace
}  // namespace kavlon::hebcal
