/*
 * Checks the weekday names in both languages and the English date text, which is also parsed back
 * by the C library and by tz::parse_date to show that it keeps the full date.
 */
#include "data/civil_date.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tz/tz.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

TEST(CivilDate, WeekdayNames) {
  const std::tuple<weekday, const char*, const char*> cases[] = {
      {Sunday, "Sunday", "ראשון"},       {Monday, "Monday", "שני"},    {Tuesday, "Tuesday", "שלישי"},
      {Wednesday, "Wednesday", "רביעי"}, {Thursday, "Thursday", "חמישי"}, {Friday, "Friday", "שישי"},
      {Saturday, "Saturday", "שבת"},
  };
  for (const auto& [day, en, he] : cases) {
    EXPECT_EQ(weekday_name_en(day), en);
    EXPECT_EQ(weekday_name_he(day), he);
  }
}

TEST(CivilDate, EnglishDateReadsBack) {
  const std::pair<year_month_day, const char*> cases[] = {
      {2026y / March / 1, "March 1, 2026"},
      {2026y / February / 12, "February 12, 2026"},
      {2029y / December / 31, "December 31, 2029"},
  };
  for (const auto& [date, text] : cases) {
    const std::string formatted = format_gregorian_date(date);
    EXPECT_EQ(formatted, text);
    std::tm tm{};
    // strptime returns null when the text doesn't match, so the assertion must come before the
    // dereference. Ending on the terminator proves that the whole text was consumed.
    const char* end = strptime(formatted.c_str(), "%B %d, %Y", &tm);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(*end, '\0');
    // tm_year counts from 1900 and tm_mon from 0, so March 2026 arrives as 126 and 2.
    EXPECT_EQ(year_month_day(year{tm.tm_year + 1900} / month{unsigned(tm.tm_mon + 1)} / day{unsigned(tm.tm_mday)}),
              date);
    // The pattern the System Status window names, day without padding.
    EXPECT_EQ(tz::parse_date(formatted, "%B %-d, %Y"), date);
  }
}

}  // namespace
}  // namespace kavlon::data
