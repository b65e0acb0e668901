/*
 * Checks which psalms compute_tehillim_of_day gives for a Hebrew date, on ordinary days, at month
 * ends and for days outside the month.
 */
#include "data/calendar_lines_tehillim.h"

#include <gtest/gtest.h>

namespace kavlon::data {
namespace {

using hebcal::Month;

TEST(TehillimOfDay, TableAndTheMonthsEnd) {
  struct Case {
    hebcal::HebrewDate date;
    const char* text;
  };
  // Day 29 depends on the month's length: without a day 30 it takes that portion too, so 140-144
  // and 145-150 become 140-150. Days 0 and 31 give an empty text.
  const Case cases[] = {
      {{5786, Month::Kislev, 1}, "1-9"},
      {{5786, Month::Kislev, 15}, "77-78"},
      {{5786, Month::Kislev, 21}, "104-105"},
      {{5786, Month::Kislev, 25}, "119:1-96"},
      {{5786, Month::Kislev, 26}, "119:97-176"},
      {{5786, Month::Kislev, 29}, "140-144"},  // Kislev 5786 has 30 days
      {{5786, Month::Kislev, 30}, "145-150"},
      {{5786, Month::Tevet, 29}, "140-150"},  // Tevet always has 29
      {{5786, Month::Shevat, 29}, "140-144"},
      {{5786, Month::Cheshvan, 29}, "140-150"},  // Cheshvan 5786 has 29 days
      {{5786, Month::Nissan, 0}, ""},
      {{5786, Month::Nissan, 31}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(compute_tehillim_of_day(c.date), c.text) << int(c.date.day);
}

}  // namespace
}  // namespace kavlon::data
