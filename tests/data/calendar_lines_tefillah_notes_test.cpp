/*
 * Checks the prayer notes of a day against expected texts for Israel and the diaspora. A helper
 * converts the civil day to its Hebrew date and hands both to compute_tefillah_notes, so these
 * checks depend on the date conversion too. One table follows 5786 through its seasonal changes;
 * another checks the computed diaspora start date, which the text is then tested against on the
 * days around it. The last test covers a leap year's two Adars.
 */
#include "data/calendar_lines_tefillah_notes.h"

#include <gtest/gtest.h>

#include "data/hebrew_dates.h"
#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using hebcal::Location;

// Carries its own leading separator, so an expected text is a season phrase with or without this
// suffix.
constexpr const char* kNoTachanun = " • א\"א תחנון";

// A failed conversion is recorded and yields an empty text, which matches no expectation here,
// instead of dereferencing a missing date.
std::string notes(year_month_day day, Location location) {
  const auto h = hebrew_date_for_local_date(sys_days(day));
  EXPECT_TRUE(h.ok());
  return h.ok() ? compute_tefillah_notes(sys_days(day), *h, location) : "";
}

struct Case {
  year_month_day day;
  const char* hebrew_date;  // for the reader
  // The two expected texts differ only in the rows from 7 Cheshvan to 14 Kislev, when Israel
  // already asks for rain.
  std::string israel;
  std::string diaspora;
};

TEST(TefillahNotes, SeasonsAndTachanunIn5786) {
  const std::string rain = "משיב הרוח • ותן טל ומטר";
  const std::string wind_blessing = "משיב הרוח • ותן ברכה";
  const std::string dew = "מוריד הטל • ותן ברכה";
  // Rows sit on both sides of each seasonal change, so a switch one day early or late fails: 21
  // and 22 Tishrei, 6 and 7 Cheshvan (Israel), 14 and 15 Kislev (diaspora), 14 and 15 Nissan.
  const Case cases[] = {
      {2025y / September / 25, "3 Tishrei, Tzom Gedalia", dew, dew},
      {2025y / October / 1, "9 Tishrei", dew + kNoTachanun, dew + kNoTachanun},
      {2025y / October / 13, "21 Tishrei, Hoshana Rabbah", dew + kNoTachanun, dew + kNoTachanun},
      {2025y / October / 14, "22 Tishrei", wind_blessing + kNoTachanun, wind_blessing + kNoTachanun},
      {2025y / October / 28, "6 Cheshvan", wind_blessing, wind_blessing},
      {2025y / October / 29, "7 Cheshvan", rain, wind_blessing},
      {2025y / November / 10, "19 Cheshvan", rain, wind_blessing},
      {2025y / December / 4, "14 Kislev", rain, wind_blessing},
      {2025y / December / 5, "15 Kislev, the diaspora's first day", rain, rain},
      {2025y / December / 15, "25 Kislev, Chanukah", rain + kNoTachanun, rain + kNoTachanun},
      {2025y / December / 30, "10 Tevet, Asara B'Tevet", rain, rain},
      {2026y / January / 19, "1 Shevat, Rosh Chodesh", rain + kNoTachanun, rain + kNoTachanun},
      {2026y / March / 2, "13 Adar, Taanit Esther", rain, rain},
      {2026y / March / 3, "14 Adar, Purim", rain + kNoTachanun, rain + kNoTachanun},
      {2026y / March / 4, "15 Adar, Shushan Purim", rain + kNoTachanun, rain + kNoTachanun},
      {2026y / March / 7, "18 Adar, Shabbat", rain + kNoTachanun, rain + kNoTachanun},
      {2026y / April / 1, "14 Nissan", rain + kNoTachanun, rain + kNoTachanun},
      {2026y / April / 2, "15 Nissan", dew + kNoTachanun, dew + kNoTachanun},
      {2026y / July / 2, "17 Tammuz", dew, dew},
      {2026y / July / 23, "9 Av, Tisha B'Av", dew, dew},
      {2026y / September / 11, "29 Elul", dew + kNoTachanun, dew + kNoTachanun},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(notes(c.day, Location::Israel), c.israel) << c.hebrew_date;
    EXPECT_EQ(notes(c.day, Location::Diaspora), c.diaspora) << c.hebrew_date;
  }
}

TEST(TefillahNotes, DiasporaRainRequestStart) {
  struct Start {
    std::uint64_t hebrew_year;
    year_month_day start;
  };
  // The start falls in civil year hebrew_year - 3761, so 5786 gives 2025. The rows take the
  // leap-year and Saturday shifts singly and, for 5792, together: 5 December becomes 6, then 7.
  const Start cases[] = {
      {5784, 2023y / December / 6},  // 2024 is a leap year
      {5785, 2024y / December / 5},
      {5786, 2025y / December / 5},
      {5787, 2026y / December / 6},  // 5 December 2026 is a Saturday
      {5792, 2031y / December / 7},  // 6 December 2031 (2032 a leap year) is a Saturday
  };
  for (const auto& c : cases) EXPECT_EQ(diaspora_rain_request_start(c.hebrew_year), sys_days(c.start)) << c.hebrew_year;
  // Before the start the request is for blessing; from the start, here Sunday 26 Kislev (Chanukah),
  // for rain.
  EXPECT_EQ(notes(2026y / December / 4, Location::Diaspora), "משיב הרוח • ותן ברכה");
  // This Saturday is 25 Kislev, so the suffix appears a day before the request changes; the two
  // parts switch independently.
  EXPECT_EQ(notes(2026y / December / 5, Location::Diaspora), "משיב הרוח • ותן ברכה" + std::string(kNoTachanun));
  EXPECT_EQ(notes(2026y / December / 6, Location::Diaspora), "משיב הרוח • ותן טל ומטר" + std::string(kNoTachanun));
  EXPECT_EQ(notes(2023y / December / 5, Location::Diaspora), "משיב הרוח • ותן ברכה");
  EXPECT_EQ(notes(2023y / December / 6, Location::Diaspora), "משיב הרוח • ותן טל ומטר");
}

// Both Adars must count as winter; the 5786 table has just the single Adar of a common year.
TEST(TefillahNotes, LeapYearAdarsAreWinter) {
  // 5787: 10 Adar I is Wednesday 17 February 2027, 10 Adar II Friday 19 March 2027.
  EXPECT_EQ(notes(2027y / February / 17, Location::Israel), "משיב הרוח • ותן טל ומטר");
  EXPECT_EQ(notes(2027y / March / 19, Location::Diaspora), "משיב הרוח • ותן טל ומטר");
}

}  // namespace
}  // namespace kavlon::data
