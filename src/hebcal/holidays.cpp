// Festival days, special days and the four special Shabbatot of a year.
#include <algorithm>

#include "hebcal/year_rules.h"

namespace kavlon::hebcal::detail {

namespace {

constexpr int kSaturday = 6;

// Works only while the enumerators that follow first are consecutive and in day order, since the
// loops below reach them by offset.
Festival nth(Festival first, int n) { return static_cast<Festival>(static_cast<int>(first) + n); }
SpecialDay nth(SpecialDay first, int n) { return static_cast<SpecialDay>(static_cast<int>(first) + n); }

// The Saturday on or before the day.
std::int64_t shabbat_on_or_before(std::int64_t day) { return day - (weekday_of(day) + 1) % 7; }

}  // namespace

// Entries are added in date order, so no sort is needed. Days kept only outside Israel sit behind
// !israel. compute_portions turns these dates back into day numbers to skip the Shabbatot that are
// festival days.
std::vector<FestivalEntry> compute_festivals(const YearShape& shape, Location location) {
  const bool israel = location == Location::Israel;
  const auto year = static_cast<std::uint64_t>(shape.year);
  std::vector<FestivalEntry> out;
  out.reserve(kFestivalCount);
  auto add = [&](Month month, int day, Festival festival) {
    out.push_back({HebrewDate{year, month, static_cast<std::uint8_t>(day)}, festival});
  };

  add(Month::Tishrei, 1, Festival::RoshHashana1);
  add(Month::Tishrei, 2, Festival::RoshHashana2);
  add(Month::Tishrei, 10, Festival::YomKippur);
  add(Month::Tishrei, 15, Festival::Sukkot1);
  if (!israel) add(Month::Tishrei, 16, Festival::Sukkot2);
  // Without a second festival day the intermediate days start one day sooner. Israel numbers 16 to
  // 21 Tishrei as 1 to 6, elsewhere 17 to 21 are 1 to 5.
  const int sukkot_chol_from = israel ? 16 : 17;
  for (int day = sukkot_chol_from; day <= 21; ++day) {
    add(Month::Tishrei, day, nth(Festival::CholHamoedSukkot1, day - sukkot_chol_from));
  }
  add(Month::Tishrei, 22, Festival::SheminiAtzeret);
  // In Israel this shares 22 Tishrei with Shemini Atzeret, so one date can carry two entries.
  add(Month::Tishrei, israel ? 22 : 23, Festival::SimchatTorah);

  add(Month::Nissan, 15, Festival::Pesach1);
  if (!israel) add(Month::Nissan, 16, Festival::Pesach2);
  const int pesach_chol_from = israel ? 16 : 17;
  for (int day = pesach_chol_from; day <= 20; ++day) {
    add(Month::Nissan, day, nth(Festival::CholHamoedPesach1, day - pesach_chol_from));
  }
  add(Month::Nissan, 21, Festival::Pesach7);
  if (!israel) add(Month::Nissan, 22, Festival::Pesach8);

  add(Month::Sivan, 6, Festival::Shavuot1);
  if (!israel) add(Month::Sivan, 7, Festival::Shavuot2);
  return out;
}

std::vector<SpecialDayEntry> compute_special_days(const YearShape& shape) {
  struct Dated {
    std::int64_t day;
    SpecialDay what;
  };
  std::vector<Dated> days;
  // Enough for the fullest case, 35 entries: 15 fasts, Chanukah and Purim days, and 20 Rosh
  // Chodesh days in a 385-day year.
  days.reserve(40);
  const Month adar = shape.leap ? Month::AdarII : Month::Adar;
  // A fast that falls on Shabbat moves to the Sunday after...
  auto fast = [&](Month month, int day, SpecialDay what) {
    std::int64_t d = day_of(shape, month, day);
    // The shift is made on the day number, so the entry later carries the moved date: 9 Av on
    // Shabbat is listed as 10 Av.
    if (weekday_of(d) == kSaturday) ++d;
    days.push_back({d, what});
  };

  fast(Month::Tishrei, 3, SpecialDay::TzomGedalia);
  const std::int64_t chanukah = day_of(shape, Month::Kislev, 25);
  // Counting in day numbers lets the eight days cross into Tevet whatever the length of Kislev:
  // the last is 2 Tevet after a 30-day Kislev, 3 Tevet after a 29-day one.
  for (int i = 0; i < 8; ++i) days.push_back({chanukah + i, nth(SpecialDay::Chanukah1, i)});
  days.push_back({day_of(shape, Month::Tevet, 10), SpecialDay::AsaraBTevet});  // never on Shabbat
  // ...except Taanit Esther, which may not touch Purim and so comes forward to Thursday.
  std::int64_t esther = day_of(shape, adar, 13);
  if (weekday_of(esther) == kSaturday) esther -= 2;
  days.push_back({esther, SpecialDay::TaanitEsther});
  days.push_back({day_of(shape, adar, 14), SpecialDay::Purim});
  days.push_back({day_of(shape, adar, 15), SpecialDay::ShushanPurim});
  fast(Month::Tammuz, 17, SpecialDay::Tzom17Tammuz);
  fast(Month::Av, 9, SpecialDay::TishaBAv);

  int count = 0;
  const Month* months = months_of(shape.leap, count);
  // Starts at the second month because 1 Tishrei is Rosh Hashana, which compute_festivals lists.
  for (int i = 1; i < count; ++i) {
    const std::int64_t first = day_of(shape, months[i], 1);
    // After a 30-day month its last day counts as Rosh Chodesh too, so Cheshvan always gets both
    // 30 Tishrei and 1 Cheshvan.
    if (month_length(shape, months[i - 1]) == 30) days.push_back({first - 1, SpecialDay::RoshChodesh});
    days.push_back({first, SpecialDay::RoshChodesh});
  }

  // Rosh Chodesh was appended last and Rosh Chodesh Tevet falls within Chanukah, so days can tie.
  // Breaking ties by enumerator keeps the order fixed, which std::sort alone does not promise.
  std::sort(days.begin(), days.end(), [](const Dated& a, const Dated& b) {
    return a.day != b.day ? a.day < b.day : a.what < b.what;
  });
  std::vector<SpecialDayEntry> out;
  out.reserve(days.size());
  for (const Dated& d : days) out.push_back({date_in_year(shape, d.day), d.what});
  return out;
}

std::vector<SpecialShabbatEntry> compute_special_shabbatot(const YearShape& shape) {
  const Month adar = shape.leap ? Month::AdarII : Month::Adar;
  // May land in the month before: with 1 Adar on a Monday it steps back two days to 29 Shevat.
  const std::int64_t shekalim = shabbat_on_or_before(day_of(shape, adar, 1));
  const std::int64_t zachor = shabbat_on_or_before(day_of(shape, adar, 13));  // the Shabbat before Purim
  const std::int64_t hachodesh = shabbat_on_or_before(day_of(shape, Month::Nissan, 1));
  // HaChodesh falls from 24 Adar to 1 Nissan, so this is 17 to 23 Adar, after Purim, and the four
  // entries stay in date order.
  const std::int64_t parah = hachodesh - 7;
  return {
      {date_in_year(shape, shekalim), SpecialShabbat::Shekalim},
      {date_in_year(shape, zachor), SpecialShabbat::Zachor},
      {date_in_year(shape, parah), SpecialShabbat::Parah},
      {date_in_year(shape, hachodesh), SpecialShabbat::HaChodesh},
  };
}

}  // namespace kavlon::hebcal::detail
