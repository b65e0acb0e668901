#include "data/calendar_lines_parsha.h"

#include <gtest/gtest.h>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using hebcal::Location;
using hebcal::Month;

bool at(const std::string& where, Location location) {
  return where == "both" || where == (location == Location::Israel ? "israel" : "diaspora");
}

// Every Shabbat of 5700-5900 in both locations, asked on the Saturday itself and on the Sunday
// and Wednesday before it: the reference's portion (joined pairs as one reading) and special
// Shabbat, one space apart.
TEST(ParshaLine, EveryShabbatFrom5700MatchesTheReference) {
  std::map<std::string, std::string> special[2];
  for (const auto& row : testing::read_table("days.csv")) {
    if (row[1] != "Shekalim" && row[1] != "Zachor" && row[1] != "Parah" && row[1] != "HaChodesh") continue;
    for (Location location : {Location::Diaspora, Location::Israel}) {
      if (at(row[2], location)) special[static_cast<int>(location)][row[0]] = testing::reading_names().at(row[1]);
    }
  }
  const auto rows = testing::read_table("portions.csv");
  ASSERT_GT(rows.size(), 10000u);
  int mismatches = 0;
  int both = 0;
  for (const auto& row : rows) {
    const sys_days shabbat = testing::parse_day(row[0]);
    for (Location location : {Location::Diaspora, Location::Israel}) {
      const std::string& id = row[location == Location::Israel ? 2 : 1];
      std::string expected = id == "-" ? "" : testing::reading_names().at(id);
      const auto& specials = special[static_cast<int>(location)];
      if (auto s = specials.find(row[0]); s != specials.end()) {
        both += !expected.empty();
        expected += (expected.empty() ? "" : " ") + s->second;
      }
      for (int before : {0, 3, 6}) {
        const auto line = compute_parsha_line(shabbat - days(before), location);
        if (line != expected && ++mismatches <= 10) {
          ADD_FAILURE() << row[0] << " - " << before << " days: expected '" << expected << "', got '" << line << "'";
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(both, 1000);
}

TEST(ParshaLine, ExamplesOf5786) {
  // Shabbat Zachor 5786 is 28 February 2026 (Tetzaveh); HaChodesh is 14 March (Vayakhel-Pekudei).
  EXPECT_EQ(compute_parsha_line(sys_days(2026y / February / 22), Location::Diaspora), "תצוה זכור");
  EXPECT_EQ(compute_parsha_line(sys_days(2026y / March / 14), Location::Israel), "ויקהל פקודי החודש");
  EXPECT_EQ(compute_parsha_line(sys_days(2025y / October / 18), Location::Israel), "בראשית");
  // The eighth day of Pesach 5786 (Thursday 9 April) is a weekday; Shabbat 4 April is chol
  // hamoed in both places and has no portion.
  EXPECT_EQ(compute_parsha_line(sys_days(2026y / April / 4), Location::Diaspora), "");
}

TEST(ParshaLine, ComingShabbatFromEachWeekday) {
  const sys_days saturday = sys_days(2026y / December / 19);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(coming_shabbat(saturday - days(d)), saturday) << d;
  EXPECT_EQ(coming_shabbat(saturday + days(1)), saturday + days(7));
}

TEST(TreeNewYear, OnlyOnTheFifteenthOfShevat) {
  EXPECT_EQ(compute_tree_new_year_line({5786, Month::Shevat, 15}), "ראש השנה לאילנות");
  EXPECT_EQ(compute_tree_new_year_line({5786, Month::Shevat, 14}), "");
  EXPECT_EQ(compute_tree_new_year_line({5786, Month::Shevat, 16}), "");
  EXPECT_EQ(compute_tree_new_year_line({5786, Month::Av, 15}), "");
}

}  // namespace
}  // namespace kavlon::data
