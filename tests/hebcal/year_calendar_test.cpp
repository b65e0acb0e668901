#include "hebcal/year_calendar.h"

#include <gtest/gtest.h>

#include <set>

#include "hebcal/reference_tables.h"

namespace kavlon::hebcal {
namespace {

using namespace std::chrono;
using testing::format_day;
using testing::parse_day;
using testing::read_table;

constexpr std::uint64_t kFirstReferenceYear = 5700;
constexpr std::uint64_t kLastReferenceYear = 5900;

sys_days civil(const HebrewDate& date) {
  auto day = civil_from_hebrew(date);
  EXPECT_TRUE(day.ok()) << date.year << " " << name(date.month) << " " << int(date.day);
  return day.ok() ? *day : sys_days{};
}

const char* location_name(Location location) { return location == Location::Israel ? "israel" : "diaspora"; }

TEST(YearCalendar, PortionOfEveryShabbatFrom5700To5900MatchesTheReference) {
  // date -> reading, "-" for a Shabbat without a portion; both locations.
  std::map<std::string, std::string> expected[2];
  for (const auto& row : read_table("portions.csv")) {
    expected[0][row[0]] = row[1];
    expected[1][row[0]] = row[2];
  }
  ASSERT_GT(expected[0].size(), 10000u);

  for (Location location : {Location::Diaspora, Location::Israel}) {
    std::map<std::string, std::string> ours;
    for (std::uint64_t y = kFirstReferenceYear; y <= kLastReferenceYear; ++y) {
      auto calendar = compute_year_calendar(y, location);
      ASSERT_TRUE(calendar.ok());
      for (const PortionEntry& entry : calendar->portions) {
        ASSERT_EQ(weekday(civil(entry.date)), Saturday);
        ASSERT_TRUE(ours.emplace(format_day(civil(entry.date)), std::string(name(entry.parsha))).second);
      }
    }
    int mismatches = 0;
    for (const auto& [day, reading] : expected[static_cast<int>(location)]) {
      auto it = ours.find(day);
      const std::string got = it == ours.end() ? "-" : it->second;
      if (got != reading && ++mismatches <= 10) {
        ADD_FAILURE() << location_name(location) << " " << day << ": expected " << reading << ", got " << got;
      }
    }
    EXPECT_EQ(mismatches, 0) << location_name(location);
    EXPECT_EQ(ours.size() + 0u, static_cast<std::size_t>(std::count_if(
                                    expected[static_cast<int>(location)].begin(),
                                    expected[static_cast<int>(location)].end(),
                                    [](const auto& kv) { return kv.second != "-"; })));
  }
}

// Festival days, special days and the four special Shabbatot, as "date,id".
std::set<std::string> our_days(std::uint64_t y, Location location) {
  std::set<std::string> out;
  auto calendar = compute_year_calendar(y, location);
  EXPECT_TRUE(calendar.ok());
  if (!calendar.ok()) return out;
  for (const auto& e : calendar->festivals) {
    // In Israel Simchat Torah is kept on Shemini Atzeret; we list both days' names on 22
    // Tishrei, the reference lists Shemini Atzeret alone.
    if (location == Location::Israel && e.festival == Festival::SimchatTorah) {
      EXPECT_EQ(e.date, (HebrewDate{y, Month::Tishrei, 22}));
      continue;
    }
    out.insert(format_day(civil(e.date)) + "," + std::string(name(e.festival)));
  }
  for (const auto& e : calendar->special_days) out.insert(format_day(civil(e.date)) + "," + std::string(name(e.day)));
  for (const auto& e : calendar->special_shabbatot) {
    EXPECT_EQ(weekday(civil(e.date)), Saturday);
    out.insert(format_day(civil(e.date)) + "," + std::string(name(e.shabbat)));
  }
  return out;
}

// Where a fast on Shabbat moves is this layer's own rule (Sunday after; Taanit Esther the
// Thursday before); the reference moves them alike, so every date is compared as it stands.
TEST(YearCalendar, FestivalAndSpecialDaysFrom5700To5900MatchTheReference) {
  std::set<std::string> expected[2];
  for (const auto& row : read_table("days.csv")) {
    const std::string key = row[0] + "," + row[1];
    if (row[2] != "israel") expected[0].insert(key);
    if (row[2] != "diaspora") expected[1].insert(key);
  }
  for (Location location : {Location::Diaspora, Location::Israel}) {
    std::set<std::string> ours;
    for (std::uint64_t y = kFirstReferenceYear; y <= kLastReferenceYear; ++y) ours.merge(our_days(y, location));
    const auto& want = expected[static_cast<int>(location)];
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), ours.begin(), ours.end(), std::back_inserter(missing));
    std::set_difference(ours.begin(), ours.end(), want.begin(), want.end(), std::back_inserter(extra));
    for (std::size_t i = 0; i < missing.size() && i < 10; ++i) ADD_FAILURE() << location_name(location) << " missing " << missing[i];
    for (std::size_t i = 0; i < extra.size() && i < 10; ++i) ADD_FAILURE() << location_name(location) << " extra " << extra[i];
    EXPECT_TRUE(missing.empty() && extra.empty()) << missing.size() << " missing, " << extra.size() << " extra";
  }
}

// The two halves of each joined reading, in cycle order; a single portion stands alone.
std::vector<Parsha> halves(Parsha p) {
  switch (p) {
    case Parsha::VayakhelPekudei: return {Parsha::Vayakhel, Parsha::Pekudei};
    case Parsha::TazriaMetzora: return {Parsha::Tazria, Parsha::Metzora};
    case Parsha::AchareiMotKedoshim: return {Parsha::AchareiMot, Parsha::Kedoshim};
    case Parsha::BeharBechukotai: return {Parsha::Behar, Parsha::Bechukotai};
    case Parsha::ChukatBalak: return {Parsha::Chukat, Parsha::Balak};
    case Parsha::MatotMasei: return {Parsha::Matot, Parsha::Masei};
    case Parsha::NitzavimVayeilech: return {Parsha::Nitzavim, Parsha::Vayeilech};
    default: return {p};
  }
}

// Beyond the reference years: every year record builds, its lists are in date order, each
// non-festival Shabbat has one reading, and the readings run through the whole cycle once,
// Vayeilech read exactly once across each turn of the year.
TEST(YearCalendar, EveryRecordYearReadsTheWholeCycleOnce) {
  // Bereshit .. Nitzavim in reading order, as the enumeration lists the single portions.
  std::vector<Parsha> cycle;
  for (int i = static_cast<int>(Parsha::Bereshit); i <= static_cast<int>(Parsha::Nitzavim); ++i) {
    const auto p = static_cast<Parsha>(i);
    if (halves(p).size() == 1) cycle.push_back(p);
  }
  ASSERT_EQ(cycle.size(), 51u);

  for (Location location : {Location::Diaspora, Location::Israel}) {
    // Every year near the present, every seventh elsewhere.
    bool vayeilech_pending = false;  // left for the start of the year after `previous`
    std::uint64_t previous = 0;
    for (std::uint64_t y = kFirstRecordYear; y <= kMaxYear; y += (y < 5500 || y >= 6100) ? 7 : 1) {
      auto calendar = compute_year_calendar(y, location);
      ASSERT_TRUE(calendar.ok()) << y;
      const auto by_date = [](const auto& a, const auto& b) { return a.date < b.date; };
      ASSERT_TRUE(std::is_sorted(calendar->festivals.begin(), calendar->festivals.end(), by_date)) << y;
      ASSERT_TRUE(std::is_sorted(calendar->special_days.begin(), calendar->special_days.end(), by_date)) << y;
      ASSERT_TRUE(std::is_sorted(calendar->special_shabbatot.begin(), calendar->special_shabbatot.end(), by_date));
      ASSERT_TRUE(std::is_sorted(calendar->portions.begin(), calendar->portions.end(), by_date)) << y;

      std::vector<Parsha> read;
      for (const PortionEntry& e : calendar->portions) {
        ASSERT_TRUE(festivals_on(*calendar, e.date).empty()) << y;
        for (Parsha p : halves(e.parsha)) read.push_back(p);
      }
      // Start of the year: Vayeilech when last year left it, then Haazinu.
      std::vector<Parsha> want;
      const bool start_with_vayeilech = read.size() > 1 && read[0] == Parsha::Vayeilech;
      if (previous + 1 == y) {
        ASSERT_EQ(start_with_vayeilech, vayeilech_pending) << y << " " << location_name(location);
      }
      previous = y;
      if (start_with_vayeilech) want.push_back(Parsha::Vayeilech);
      want.push_back(Parsha::Haazinu);
      want.insert(want.end(), cycle.begin(), cycle.end());
      vayeilech_pending = read.back() != Parsha::Vayeilech;
      if (!vayeilech_pending) want.push_back(Parsha::Vayeilech);
      ASSERT_EQ(read, want) << y << " " << location_name(location);

      // Every Shabbat of the year that is no festival day has its reading.
      const sys_days first = rosh_hashana(y);
      const sys_days end = first + days(days_in_year(y));
      std::size_t shabbatot = 0;
      for (sys_days d = first; d < end; d += days(1)) {
        if (weekday(d) != Saturday) continue;
        const HebrewDate h = *hebrew_from_civil(d);
        if (festivals_on(*calendar, h).empty()) ++shabbatot;
      }
      ASSERT_EQ(calendar->portions.size(), shabbatot) << y;
    }
  }
}

TEST(YearCalendar, LookupsFindTheEntriesOfADate) {
  // 5786 (2025-26), checked against the reference tables above.
  auto diaspora = year_calendar(5786, Location::Diaspora);
  auto israel = year_calendar(5786, Location::Israel);
  ASSERT_TRUE(diaspora.ok() && israel.ok());
  const YearCalendar& d = **diaspora;
  const YearCalendar& i = **israel;

  EXPECT_EQ(portion_on(d, {5786, Month::Adar, 25}), Parsha::VayakhelPekudei);
  EXPECT_EQ(special_shabbat_on(d, {5786, Month::Adar, 25}), SpecialShabbat::HaChodesh);
  EXPECT_EQ(portion_on(d, {5786, Month::Adar, 11}), Parsha::Tetzaveh);
  EXPECT_EQ(special_shabbat_on(d, {5786, Month::Adar, 11}), SpecialShabbat::Zachor);
  EXPECT_EQ(portion_on(d, {5786, Month::Adar, 12}), std::nullopt);  // a Sunday
  EXPECT_EQ(special_shabbat_on(d, {5786, Month::Adar, 4}), std::nullopt);

  // 30 Kislev: the sixth day of Chanukah and the first day of Rosh Chodesh.
  const auto kislev30 = special_days_on(d, {5786, Month::Kislev, 30});
  ASSERT_EQ(kislev30.size(), 2u);
  EXPECT_EQ(kislev30[0].day, SpecialDay::Chanukah6);
  EXPECT_EQ(kislev30[1].day, SpecialDay::RoshChodesh);
  EXPECT_TRUE(special_days_on(d, {5786, Month::Kislev, 20}).empty());

  // Israel keeps one day of each festival where the diaspora keeps two.
  ASSERT_EQ(festivals_on(d, {5786, Month::Nissan, 16}).size(), 1u);
  EXPECT_EQ(festivals_on(d, {5786, Month::Nissan, 16})[0].festival, Festival::Pesach2);
  EXPECT_EQ(festivals_on(i, {5786, Month::Nissan, 16})[0].festival, Festival::CholHamoedPesach1);
  EXPECT_TRUE(festivals_on(i, {5786, Month::Sivan, 7}).empty());
  const auto atzeret = festivals_on(i, {5786, Month::Tishrei, 22});
  ASSERT_EQ(atzeret.size(), 2u);
  EXPECT_EQ(atzeret[0].festival, Festival::SheminiAtzeret);
  EXPECT_EQ(atzeret[1].festival, Festival::SimchatTorah);
}

TEST(YearCalendar, RecordsStartAtTheFirstRecordYearAndAreCachedPerYear) {
  EXPECT_FALSE(year_calendar(kFirstRecordYear - 1, Location::Diaspora).ok());
  EXPECT_FALSE(compute_year_calendar(kMaxYear + 1, Location::Israel).ok());
  auto first = year_calendar(kFirstRecordYear, Location::Diaspora);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ((*first)->year, kFirstRecordYear);

  auto a = year_calendar(5786, Location::Israel);
  auto b = year_calendar(5786, Location::Israel);
  auto c = year_calendar(5786, Location::Diaspora);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_EQ(a->get(), b->get());
  EXPECT_NE(a->get(), c->get());
  EXPECT_EQ((*c)->location, Location::Diaspora);
  // A record outlives its cache slot.
  for (std::uint64_t y = 5700; y < 5720; ++y) ASSERT_TRUE(year_calendar(y, Location::Israel).ok());
  EXPECT_EQ((*a)->year, 5786u);
  EXPECT_EQ((*a)->festivals, compute_year_calendar(5786, Location::Israel)->festivals);
}

}  // namespace
}  // namespace kavlon::hebcal
