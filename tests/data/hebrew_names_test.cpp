/*
 * Walks the calendar's enumerations by number, turns each value into its identifier and looks up
 * the expected Hebrew name under that identifier. The lookups use at(), which throws for an
 * unknown key, so an enumerator without an entry in the shared tables fails its test.
 */
#include "data/hebrew_names.h"

#include <gtest/gtest.h>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using hebcal::Month;

TEST(HebrewNames, EveryMonthByIdentifierInBothForms) {
  for (int i = 0; i < hebcal::kMonthCount; ++i) {
    const auto month = static_cast<Month>(i);
    const std::string id(hebcal::name(month));
    EXPECT_EQ(hebrew_month_name(month), testing::month_names().at(id)) << id;
    // With 13 months the first Adar is announced without its number; with 12 the names are the
    // same as in the date line.
    EXPECT_EQ(hebrew_month_name_in_year(month, 13), testing::announced_month_name(id)) << id;
    EXPECT_EQ(hebrew_month_name_in_year(month, 12), testing::month_names().at(id)) << id;
  }
  EXPECT_EQ(hebrew_month_name_in_year(Month::AdarII, 13), "אדר ב׳");
}

TEST(HebrewNames, EveryReadingAndDayByIdentifier) {
  for (int i = 0; i < hebcal::kParshaCount; ++i) {
    const auto p = static_cast<hebcal::Parsha>(i);
    EXPECT_EQ(hebrew_portion_name(p), testing::reading_names().at(std::string(hebcal::name(p))));
  }
  for (int i = 0; i < hebcal::kSpecialShabbatCount; ++i) {
    const auto s = static_cast<hebcal::SpecialShabbat>(i);
    EXPECT_EQ(hebrew_special_shabbat_name(s), testing::reading_names().at(std::string(hebcal::name(s))));
  }
  for (int i = 0; i < hebcal::kFestivalCount; ++i) {
    const auto f = static_cast<hebcal::Festival>(i);
    EXPECT_EQ(hebrew_festival_name(f), testing::day_names().at(std::string(hebcal::name(f)))) << hebcal::name(f);
  }
  for (int i = 0; i < hebcal::kSpecialDayCount; ++i) {
    const auto d = static_cast<hebcal::SpecialDay>(i);
    // The name is optional, and value_or maps a missing one to the empty string that the table
    // holds for Rosh Chodesh.
    EXPECT_EQ(hebrew_special_day_name(d).value_or(""), testing::day_names().at(std::string(hebcal::name(d))))
        << hebcal::name(d);
  }
  // The quoted abbreviations carry a plain ASCII quotation mark.
  EXPECT_EQ(hebrew_festival_name(hebcal::Festival::CholHamoedSukkot6), "חוה\x22מ סוכות");
}

TEST(HebrewNames, WeekdaysFromSunday) {
  using namespace std::chrono;
  EXPECT_EQ(hebrew_weekday_name(Sunday), "ראשון");
  EXPECT_EQ(hebrew_weekday_name(Monday), "שני");
  EXPECT_EQ(hebrew_weekday_name(Friday), "שישי");
  EXPECT_EQ(hebrew_weekday_name(Saturday), "שבת");
}

}  // namespace
}  // namespace kavlon::data
