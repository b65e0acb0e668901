#include "data/calendar_lines_upcoming_day.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using hebcal::Location;

// The reference's festival and special days of one location, by civil date; each day's
// identifiers ordered festivals first, each kind in its enumeration order.
std::map<sys_days, std::vector<std::string>> reference_days(Location location) {
  const auto festivals = hebcal::testing::names_of<hebcal::Festival>(hebcal::kFestivalCount);
  const auto specials = hebcal::testing::names_of<hebcal::SpecialDay>(hebcal::kSpecialDayCount);
  auto rank = [&](const std::string& id) {
    if (auto f = festivals.find(id); f != festivals.end()) return static_cast<int>(f->second);
    return 100 + static_cast<int>(specials.at(id));
  };
  std::map<sys_days, std::vector<std::string>> out;
  for (const auto& row : testing::read_table("days.csv")) {
    if (!festivals.count(row[1]) && !specials.count(row[1])) continue;  // special Shabbatot
    if (row[2] != "both" && row[2] != (location == Location::Israel ? "israel" : "diaspora")) continue;
    out[testing::parse_day(row[0])].push_back(row[1]);
  }
  for (auto& [day, ids] : out) std::sort(ids.begin(), ids.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
  return out;
}

// The reference's Hebrew date of a civil day, written as the line writes it.
std::string reference_date_text(sys_days day) {
  const auto& months = testing::reference_months();
  auto m = std::upper_bound(months.begin(), months.end(), day,
                            [](sys_days d, const testing::ReferenceMonth& rm) { return d < rm.first_day; });
  --m;
  return testing::reference_numbers().at(static_cast<int>((day - m->first_day).count()) + 1) + " " +
         testing::announced_month_name(m->month);
}

// The rule applied to the reference lists: the first day after today, up to 400 days, with a
// name; Rosh Hashana more than a week away ends the search.
std::string expected_line(const std::map<sys_days, std::vector<std::string>>& table, sys_days today) {
  for (auto it = table.upper_bound(today); it != table.end() && it->first - today <= days(400); ++it) {
    const auto& first = it->second.front();
    if ((first == "RoshHashana1" || first == "RoshHashana2") && it->first - today > days(7)) return "";
    for (const auto& id : it->second) {
      const auto& name = testing::day_names().at(id);
      if (!name.empty()) return name + " - " + reference_date_text(it->first);
    }
  }
  return "";
}

TEST(UpcomingDayLine, EveryDayFrom1941To2138MatchesTheReference) {
  for (Location location : {Location::Diaspora, Location::Israel}) {
    const auto table = reference_days(location);
    int mismatches = 0;
    for (sys_days today = sys_days(1941y / January / 1); today <= sys_days(2138y / December / 31); today += days(1)) {
      const auto expected = expected_line(table, today);
      const auto line = compute_upcoming_day_line(today, location);
      if (line != expected && ++mismatches <= 10) {
        ADD_FAILURE() << (location == Location::Israel ? "israel " : "diaspora ") << testing::format_day(today)
                      << ": expected '" << expected << "', got '" << line << "'";
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(UpcomingDayLine, ExamplesOf5786) {
  struct Case {
    year_month_day today;
    Location location;
    const char* line;
  };
  const Case cases[] = {
      {2025y / November / 25, Location::Diaspora, "חנוכה - כ״ה כסלו"},  // 5 Kislev
      {2026y / April / 2, Location::Diaspora, "פסח - ט״ז ניסן"},         // first day: the second is next
      {2026y / April / 2, Location::Israel, "חוה\"מ פסח - ט״ז ניסן"},
      {2026y / April / 8, Location::Diaspora, "אחרון של פסח - כ״ב ניסן"},
      {2026y / April / 8, Location::Israel, "שבועות - ו׳ סיון"},
      {2026y / July / 24, Location::Diaspora, ""},                       // after Tisha B'Av
      {2026y / September / 5, Location::Israel, "ראש השנה - א׳ תשרי"},   // 23 Elul, a week ahead
      {2026y / September / 12, Location::Diaspora, "ראש השנה - ב׳ תשרי"},
      {2026y / October / 1, Location::Israel, "חוה\"מ סוכות - כ״א תשרי"},  // Hoshana Rabbah is chol hamoed
      {2026y / October / 3, Location::Diaspora, "שמחת תורה - כ״ג תשרי"},
      {2026y / October / 2, Location::Israel, "שמיני עצרת - כ״ב תשרי"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_upcoming_day_line(sys_days(c.today), c.location), c.line) << testing::format_day(sys_days(c.today));
  }
}

}  // namespace
}  // namespace kavlon::data
