/*
 * Checks the conversion between civil and Hebrew dates and the texts and month steps built on it.
 * The widest test sends two centuries of civil days through the conversion and the date line and
 * compares them with an independent calendar. The others pin single cases: the two Adars of a leap
 * year, dates that do not exist, and the change of year after Elul.
 */
#include "data/hebrew_dates.h"

#include <gtest/gtest.h>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using hebcal::HebrewDate;
using hebcal::Month;

TEST(HebrewDateLine, EveryCivilDayFrom1900To2100MatchesTheReference) {
  const auto& numbers = testing::reference_numbers();
  const sys_days first = sys_days(1900y / January / 1);
  const sys_days last = sys_days(2100y / December / 31);
  int checked = 0;
  int mismatches = 0;
  for (const auto& m : testing::reference_months()) {
    for (int d = 1; d <= m.length; ++d) {
      const sys_days day = m.first_day + days(d - 1);
      // The reference months reach beyond both ends of the range, so the days outside it are
      // skipped.
      if (day < first || day > last) continue;
      // The date line leaves out the thousands: 5786 is looked up as 786. The table has no entry
      // for 0, which does no harm here because the range ends in 5861.
      const std::string expected =
          numbers.at(d) + " " + testing::month_names().at(m.month) + " " + numbers.at(static_cast<int>(m.year % 1000));
      const auto h = hebrew_date_for_local_date(day);
      ASSERT_TRUE(h.ok()) << testing::format_day(day);
      const auto line = compute_hebrew_date_line(*h);
      // Only the first ten differences are printed, but all are counted, so a broken table does
      // not flood the log.
      if (line != expected && ++mismatches <= 10) {
        ADD_FAILURE() << testing::format_day(day) << ": expected " << expected << ", got " << line;
      }
      ++checked;
    }
  }
  // Without this count, a gap in the reference table would pass unnoticed, since days that are not
  // visited cannot mismatch. The 1 is added because both end days are included.
  EXPECT_EQ(checked, (last - first).count() + 1);
  EXPECT_EQ(mismatches, 0);
}

TEST(HebrewDateLine, ExamplesAndLeapAdars) {
  EXPECT_EQ(compute_hebrew_date_line({5786, Month::Kislev, 23}), "כ״ג כסלו תשפ״ו");
  EXPECT_EQ(compute_hebrew_date_line({5784, Month::AdarII, 1}), "א׳ אדר ב׳ תשפ״ד");
  EXPECT_EQ(compute_hebrew_date_line({5784, Month::AdarI, 30}), "ל׳ אדר א׳ תשפ״ד");
  EXPECT_EQ(compute_hebrew_date_line({5786, Month::Adar, 15}), "ט״ו אדר תשפ״ו");
  EXPECT_EQ(compute_hebrew_date_line({5800, Month::Tishrei, 16}), "ט״ז תשרי ת״ת");
}

TEST(HebrewDates, CivilDateRoundTripsThroughItsHebrewDate) {
  for (sys_days d = sys_days(2024y / January / 1); d <= sys_days(2028y / December / 31); d += days(1)) {
    const auto h = hebrew_date_for_local_date(d);
    ASSERT_TRUE(h.ok());
    const auto back = local_noon_civil_date_for_hebrew_date(*h);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(*back, d) << testing::format_day(d);
  }
  // 5786 is an ordinary year without an Adar II, and the civil year -5000 lies before the Hebrew
  // count begins; both must come back as errors, not as a nearby date.
  EXPECT_FALSE(local_noon_civil_date_for_hebrew_date({5786, Month::AdarII, 1}).ok());
  EXPECT_FALSE(hebrew_date_for_local_date(sys_days(-5000y / January / 1)).ok());
}

TEST(HebrewDates, WeekdayNamesFollowTheDatesInOrder) {
  EXPECT_TRUE(hebrew_weekday_names({}).empty());
  // 30 Kislev 5786 is Saturday 20 December 2025, 1 Tevet Sunday 21 December.
  const auto names = hebrew_weekday_names({{5786, Month::Tevet, 1}, {5786, Month::Kislev, 30}, {5786, Month::Tevet, 30}});
  // The names keep the order of the input, not of the calendar. Tevet has 29 days, so its 30th
  // yields an empty name that holds its place in the list.
  EXPECT_EQ(names, (std::vector<std::string>{"ראשון", "שבת", ""}));
}

// The year number changes between Elul and Tishrei, not at Nissan. 5786 has one Adar and 5787 has
// two, so Shevat leads to a different month in each.
TEST(HebrewDates, NextMonthFollowsTheYear) {
  struct Case {
    std::uint64_t year;
    Month month;
    std::uint64_t next_year;
    Month next;
  };
  const Case cases[] = {
      {5786, Month::Tishrei, 5786, Month::Cheshvan}, {5786, Month::Shevat, 5786, Month::Adar},
      {5787, Month::Shevat, 5787, Month::AdarI},     {5787, Month::AdarI, 5787, Month::AdarII},
      {5787, Month::AdarII, 5787, Month::Nissan},    {5786, Month::Adar, 5786, Month::Nissan},
      {5786, Month::Nissan, 5786, Month::Iyar},      {5786, Month::Av, 5786, Month::Elul},
      {5786, Month::Elul, 5787, Month::Tishrei},
  };
  for (const auto& c : cases) {
    const auto next = next_hebrew_month(c.year, c.month);
    EXPECT_EQ(next.year, c.next_year) << hebcal::name(c.month);
    EXPECT_EQ(next.month, c.next) << hebcal::name(c.month);
  }
}

TEST(HebrewDates, NonLeapAdarOnlyInTwelveMonthYears) {
  EXPECT_TRUE(is_non_leap_adar({5786, Month::Adar, 10}));
  EXPECT_FALSE(is_non_leap_adar({5787, Month::AdarI, 10}));
  EXPECT_FALSE(is_non_leap_adar({5787, Month::AdarII, 10}));
  EXPECT_FALSE(is_non_leap_adar({5786, Month::Nissan, 10}));
  // Year 3000 is the 17th of its 19-year cycle and therefore a leap year, in which a plain Adar is
  // no month.
  EXPECT_FALSE(is_non_leap_adar({3000, Month::Adar, 10}));
}

}  // namespace
}  // namespace kavlon::data
