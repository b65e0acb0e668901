/*
 * Covers the small helpers behind the display rows: turning a time of day into 12-hour text,
 * building sample rows from HH:MM, marking the next row and finding a row by kind. Rows carry both
 * a text and the exact time; highlighting works on the exact time, so the tests go down to single
 * nanoseconds.
 */
#include "data/display_data.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavlon::data {
namespace {

using namespace std::chrono;

struct TimeTextCase {
  LocalTimeOfDay at;
  const char* short_form;
  const char* ampm_form;
  const char* clock;
};

TEST(TimeTexts, TwelveHourForms) {
  // Hours 0 and 12 both print as 12, and seconds or fractions are cut, never rounded: the last
  // nanosecond of the day still reads 11:59:59 pm.
  const TimeTextCase cases[] = {
      {0s, "12:00", "12:00 am", "12:00:00 am"},
      {12h, "12:00", "12:00 pm", "12:00:00 pm"},
      {11h + 59min + 59s, "11:59", "11:59 am", "11:59:59 am"},
      {23h + 59min + 59s + 999999999ns, "11:59", "11:59 pm", "11:59:59 pm"},
      {13h + 5min, "1:05", "1:05 pm", "1:05:00 pm"},
      {6h + 42min + 59s, "6:42", "6:42 am", "6:42:59 am"},
      {30min + 5s, "12:30", "12:30 am", "12:30:05 am"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    EXPECT_EQ(format_time_short(c.at), c.short_form);
    EXPECT_EQ(format_time_ampm(c.at), c.ampm_form);
    EXPECT_EQ(format_clock(c.at), c.clock);
  }
}

TEST(StaticRows, ParseAndFormat) {
  const auto a = tl("07:05", "x");
  EXPECT_EQ(a.time, "7:05");
  EXPECT_EQ(a.label, "x");
  EXPECT_EQ(a.at, 7h + 5min);
  EXPECT_FALSE(a.highlight);
  EXPECT_EQ(tl_ampm("19:05", "y").time, "7:05 pm");
}

// One text has the wrong separator and the other an hour past 23; both end the process, so these
// helpers suit only fixed texts known to parse.
TEST(StaticRowsDeathTest, BadTimeAborts) {
  EXPECT_DEATH((void)tl("07.05", "x"), "static sample times must parse");
  EXPECT_DEATH((void)tl_ampm("24:00", "x"), "static sample times must parse");
}

std::vector<TimeLabel> rows_at(std::initializer_list<LocalTimeOfDay> times) {
  std::vector<TimeLabel> rows;
  // Rows start out highlighted, so apply_highlight has to clear old marks as well as set the new
  // one.
  for (auto t : times) rows.push_back(TimeLabel{"", "", t, true, RowKind::other});
  return rows;
}

// Gives -1 when no row is marked, and fails the test if more than one is.
int highlighted_index(const std::vector<TimeLabel>& rows) {
  int found = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].highlight) {
      EXPECT_EQ(found, -1) << "two rows highlighted";
      found = static_cast<int>(i);
    }
  }
  return found;
}

TEST(Highlight, FirstRowAtOrAfterNow) {
  struct Case {
    std::vector<TimeLabel> rows;
    LocalTimeOfDay now;
    int expected;
  };
  const Case cases[] = {
      {rows_at({6h, 7h, 8h}), 7h, 1},                 // equal to the nanosecond
      {rows_at({6h, 7h, 8h}), 7h + 1ns, 2},           // one nanosecond past
      {rows_at({6h, 7h, 8h}), 0ns, 0},                // just after midnight
      {rows_at({6h, 7h, 8h}), 8h + 1ns, -1},          // all passed
      {rows_at({}), 1h, -1},                          // empty
      {rows_at({7h, 7h, 8h}), 6h, 0},                 // ties: first in list order
      {rows_at({6h + 30min, 5h + 38min, 7h}), 6h, 0},  // list order, not chronology
      {rows_at({6h + 30min, 5h + 38min, 7h}), 6h + 31min, 2},
  };
  // Copied on purpose: apply_highlight changes the rows and the table is const.
  for (auto c : cases) {
    apply_highlight(c.rows, c.now);
    EXPECT_EQ(highlighted_index(c.rows), c.expected) << "now=" << c.now.count();
  }
}

TEST(FindRow, ByKindNotLabel) {
  std::vector<TimeLabel> rows = rows_at({6h, 9h, 12h});
  rows[1].kind = RowKind::sof_zman_shema;
  rows[1].label = "Latest Shema (A.Z.)";
  ASSERT_NE(find_row(rows, RowKind::sof_zman_shema), nullptr);
  EXPECT_EQ(find_row(rows, RowKind::sof_zman_shema)->at, 9h);
  // A kind that no row has gives null, so callers must check before using the result.
  EXPECT_EQ(find_row(rows, RowKind::tzeis), nullptr);
}

}  // namespace
}  // namespace kavlon::data
