/*
 * Checks Hebrew calendar arithmetic against a table of months, each with its first civil day and
 * its length. Two tests walk that table, one expanding it day by day through both conversions, the
 * other comparing month lengths, leap years and new years. The remaining two need no table: they
 * probe dates that do not exist and the two ends of the supported range.
 */
#include "hebcal/calendar.h"

#include <gtest/gtest.h>

#include "hebcal/reference_tables.h"

namespace kavlon::hebcal {
namespace {

using namespace std::chrono;
using testing::parse_day;
using testing::read_table;

struct ReferenceMonth {
  std::uint64_t year;
  Month month;
  sys_days first_day;
  int length;
};

// Columns are year, month name, first civil day and length in days. The numeric parsers throw on
// text that is not a number, so a malformed row fails the calling test.
std::vector<ReferenceMonth> reference_months() {
  const auto months = testing::names_of<Month>(kMonthCount);
  std::vector<ReferenceMonth> out;
  for (const auto& row : read_table("months.csv")) {
    out.push_back({std::stoull(row[0]), months.at(row[1]), parse_day(row[2]), std::stoi(row[3])});
  }
  return out;
}

TEST(HebrewCalendar, EveryCivilDayFrom1900To2100MatchesTheReference) {
  const auto months = reference_months();
  // A truncated table would leave the loops with little to check, so its size is tested first.
  ASSERT_GT(months.size(), 2900u);
  const sys_days from = sys_days(year{1900} / January / 1);
  const sys_days to = sys_days(year{2100} / December / 31);
  int checked = 0;
  for (const ReferenceMonth& m : months) {
    for (int i = 0; i < m.length; ++i) {
      const sys_days day = m.first_day + days(i);
      if (day < from || day > to) continue;
      const HebrewDate expected{m.year, m.month, static_cast<std::uint8_t>(i + 1)};
      auto got = hebrew_from_civil(day);
      ASSERT_TRUE(got.ok()) << testing::format_day(day);
      ASSERT_EQ(*got, expected) << testing::format_day(day);
      auto back = civil_from_hebrew(expected);
      ASSERT_TRUE(back.ok());
      ASSERT_EQ(*back, day);
      ++checked;
    }
  }
  // Both ends count, hence the + 1: 201 years hold 73,414 days. A month absent from the table
  // would pass the loop unnoticed but leaves this total short.
  EXPECT_EQ(checked, (to - from).count() + 1);
}

TEST(HebrewCalendar, MonthLengthsLeapYearsAndNewYearsMatchTheReference) {
  std::map<std::uint64_t, int> months_per_year;
  for (const ReferenceMonth& m : reference_months()) {
    // Counting rows per year only works because the table holds whole years; a year cut off at
    // either end would fail the count below.
    ++months_per_year[m.year];
    ASSERT_EQ(days_in_month(m.year, m.month), m.length) << m.year << " " << name(m.month);
    ASSERT_TRUE(has_month(m.year, m.month));
    if (m.month == Month::Tishrei) {
      ASSERT_EQ(rosh_hashana(m.year), m.first_day) << m.year;
    }
  }
  for (const auto& [y, count] : months_per_year) {
    ASSERT_EQ(months_in_year(y), count) << y;
    ASSERT_EQ(is_leap_year(y), count == 13) << y;
    // The length must equal the distance between two new years, so the last year in the table also
    // needs the new year after it.
    ASSERT_EQ(days_in_year(y), (rosh_hashana(y + 1) - rosh_hashana(y)).count()) << y;
  }
}

TEST(HebrewCalendar, MakeHebrewDateRefusesDaysAndMonthsTheYearLacks) {
  struct Case {
    std::uint64_t year;
    Month month;
    unsigned day;
    bool ok;
  };
  // 5785 is a 12-month year of 355 days (full Cheshvan and Kislev); 5784 a 13-month year of
  // 383 days (short Cheshvan and Kislev); 5786 has 354 days (Cheshvan short, Kislev full).
  const Case cases[] = {
      {5785, Month::Cheshvan, 30, true},  {5786, Month::Cheshvan, 30, false}, {5786, Month::Kislev, 30, true},  {5784, Month::Cheshvan, 30, false}, {5784, Month::Kislev, 30, false},
      {5786, Month::Tevet, 30, false},    {5786, Month::Adar, 29, true},      {5786, Month::Adar, 30, false},
      {5786, Month::AdarI, 1, false},     {5784, Month::Adar, 1, false},      {5784, Month::AdarI, 30, true},
      {5784, Month::AdarII, 30, false},   {5786, Month::Elul, 0, false},      {5786, Month::Tishrei, 31, false},
      {0, Month::Tishrei, 1, false},      {kMaxYear + 1, Month::Tishrei, 1, false},
  };
  // A month the year lacks has length 0: a common year has only Adar, a leap year only AdarI and
  // AdarII.
  EXPECT_EQ(days_in_month(5786, Month::AdarI), 0);
  EXPECT_FALSE(has_month(5786, Month::AdarII));
  EXPECT_EQ(days_in_month(5784, Month::Adar), 0);
  for (const Case& c : cases) {
    auto date = make_hebrew_date(c.year, c.month, c.day);
    EXPECT_EQ(date.ok(), c.ok) << c.year << " " << name(c.month) << " " << c.day;
    if (date.ok()) {
      EXPECT_EQ(*date, (HebrewDate{c.year, c.month, static_cast<std::uint8_t>(c.day)}));
    } else {
      EXPECT_FALSE(date.error().empty());
      // Building the HebrewDate directly bypasses make_hebrew_date, so the conversion must reject
      // the bad date by itself.
      EXPECT_FALSE(civil_from_hebrew(HebrewDate{c.year, c.month, static_cast<std::uint8_t>(c.day)}).ok());
    }
  }
}

TEST(HebrewCalendar, ConversionFailsOnlyOutsideTheSupportedRange) {
  const sys_days first = rosh_hashana(kMinYear);
  // Counted forward from the last new year, which avoids asking for the new year of kMaxYear + 1.
  const sys_days last = rosh_hashana(kMaxYear) + days(days_in_year(kMaxYear) - 1);
  EXPECT_EQ(*hebrew_from_civil(first), (HebrewDate{kMinYear, Month::Tishrei, 1}));
  EXPECT_EQ(*hebrew_from_civil(last), (HebrewDate{kMaxYear, Month::Elul, 29}));
  // One day past each end catches an off-by-one; 3,000,000 days is over 8,200 years either side of
  // 1970.
  for (sys_days outside : {first - days(1), last + days(1), sys_days(days(-3'000'000)), sys_days(days(3'000'000))}) {
    auto got = hebrew_from_civil(outside);
    ASSERT_FALSE(got.ok());
    EXPECT_NE(got.error().find("supported date range"), std::string::npos);
  }
  // The first year began on Monday 7 October 3761 BCE of the Julian calendar.
  EXPECT_EQ(year_month_day{first}, year{-3760} / September / 7);
}

}  // namespace
}  // namespace kavlon::hebcal
