/*
 * Assembles one Hebrew year's record from separate rule functions and answers lookups by date
 * against it. compute_year_calendar checks the year, works out its shape once and hands that shape
 * to each rule; year_calendar puts a small thread-local cache in front, so repeated questions
 * about a year share one immutable record. The date lookups all go through one binary search,
 * which relies on the rules delivering their lists in date order. The name tables stand apart from
 * this and are indexed directly by enumerator value.
 */
#include "hebcal/year_calendar.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

#include "hebcal/year_rules.h"

namespace kavlon::hebcal {

namespace {

// The enumerator's value is the index, so each table must list its names in the order of its enum.
// A value past the end, such as one cast from a bad number, gives "?" instead of a read outside
// the array.
template <std::size_t N, typename E>
std::string_view lookup_name(const std::array<std::string_view, N>& names, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

// The size comes from the header's count: one name too many does not compile, but one too few does
// and leaves the last entry blank, so enum, count and table have to change together.
constexpr std::array<std::string_view, kFestivalCount> kFestivalNames = {
    "RoshHashana1",      "RoshHashana2",      "YomKippur",         "Sukkot1",           "Sukkot2",
    "CholHamoedSukkot1", "CholHamoedSukkot2", "CholHamoedSukkot3", "CholHamoedSukkot4", "CholHamoedSukkot5",
    "CholHamoedSukkot6", "SheminiAtzeret",    "SimchatTorah",      "Pesach1",           "Pesach2",
    "CholHamoedPesach1", "CholHamoedPesach2", "CholHamoedPesach3", "CholHamoedPesach4", "CholHamoedPesach5",
    "Pesach7",           "Pesach8",           "Shavuot1",          "Shavuot2"};

constexpr std::array<std::string_view, kSpecialDayCount> kSpecialDayNames = {
    "TzomGedalia", "Chanukah1",   "Chanukah2",    "Chanukah3", "Chanukah4",    "Chanukah5",
    "Chanukah6",   "Chanukah7",   "Chanukah8",    "AsaraBTevet", "TaanitEsther", "Purim",
    "ShushanPurim", "Tzom17Tammuz", "TishaBAv",   "RoshChodesh"};

constexpr std::array<std::string_view, kParshaCount> kParshaNames = {
    "Vayeilech",       "Haazinu",      "Bereshit",    "Noach",          "LechLecha",   "Vayera",
    "ChayeiSarah",     "Toldot",       "Vayetzei",    "Vayishlach",     "Vayeshev",    "Miketz",
    "Vayigash",        "Vayechi",      "Shemot",      "Vaera",          "Bo",          "Beshalach",
    "Yitro",           "Mishpatim",    "Terumah",     "Tetzaveh",       "KiTisa",      "VayakhelPekudei",
    "Vayakhel",        "Pekudei",      "Vayikra",     "Tzav",           "Shemini",     "TazriaMetzora",
    "Tazria",          "Metzora",      "AchareiMotKedoshim", "AchareiMot", "Kedoshim", "Emor",
    "BeharBechukotai", "Behar",        "Bechukotai",  "Bamidbar",       "Nasso",       "Behaalotecha",
    "Shelach",         "Korach",       "ChukatBalak", "Chukat",         "Balak",       "Pinchas",
    "MatotMasei",      "Matot",        "Masei",       "Devarim",        "Vaetchanan",  "Eikev",
    "Reeh",            "Shoftim",      "KiTeitzei",   "KiTavo",         "NitzavimVayeilech", "Nitzavim"};

constexpr std::array<std::string_view, kSpecialShabbatCount> kSpecialShabbatNames = {"Shekalim", "Zachor", "Parah",
                                                                                     "HaChodesh"};

// The result is a view into the record's own vector, so it must not outlive the record. Several
// entries can match: in Israel Shemini Atzeret and Simchat Torah share a day and give a span of
// two.
template <typename Entry>
std::span<const Entry> entries_on(const std::vector<Entry>& entries, const HebrewDate& date) {
  auto range = std::equal_range(entries.begin(), entries.end(), date, [](const auto& a, const auto& b) {
    // equal_range compares both ways round, entry with date and date with entry; the type of the
    // first argument tells which call this is.
    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, HebrewDate>) {
      return a < b.date;
    } else {
      return a.date < b;
    }
  });
  return {entries.data() + (range.first - entries.begin()), static_cast<std::size_t>(range.second - range.first)};
}

}  // namespace

std::string_view name(Festival festival) { return lookup_name(kFestivalNames, festival); }
std::string_view name(SpecialDay day) { return lookup_name(kSpecialDayNames, day); }
std::string_view name(Parsha parsha) { return lookup_name(kParshaNames, parsha); }
std::string_view name(SpecialShabbat shabbat) { return lookup_name(kSpecialShabbatNames, shabbat); }

Result<YearCalendar> compute_year_calendar(std::uint64_t year, Location location) {
  if (year < kFirstRecordYear || year > kMaxYear) {
    return make_error("no year record for Hebrew year " + std::to_string(year) + " (supported " +
                      std::to_string(kFirstRecordYear) + " to " + std::to_string(kMaxYear) + ")");
  }
  const detail::YearShape shape = detail::year_shape(static_cast<std::int64_t>(year));
  YearCalendar calendar;
  calendar.year = year;
  calendar.location = location;
  calendar.festivals = detail::compute_festivals(shape, location);
  calendar.special_days = detail::compute_special_days(shape);
  // Has to follow the festivals line, because it reads that finished list; run earlier it would
  // see no festivals at all.
  calendar.portions = detail::compute_portions(shape, calendar.festivals);
  calendar.special_shabbatot = detail::compute_special_shabbatot(shape);
  return calendar;
}

Result<std::shared_ptr<const YearCalendar>> year_calendar(std::uint64_t year, Location location) {
  // A day's lines look at most a few neighbouring years; eight slots keep them all warm.
  struct Slot {
    std::shared_ptr<const YearCalendar> calendar;
    std::uint64_t last_use = 0;
  };
  thread_local std::array<Slot, 8> slots;
  thread_local std::uint64_t clock = 0;
  ++clock;

  Slot* oldest = &slots[0];
  for (Slot& slot : slots) {
    // Both parts must match, so one year asked for in both locations takes two slots.
    if (slot.calendar && slot.calendar->year == year && slot.calendar->location == location) {
      slot.last_use = clock;
      return slot.calendar;
    }
    // Filled slots carry a clock of at least 1, so those still at 0 are used up first; after that
    // the least recently used record is replaced.
    if (slot.last_use < oldest->last_use) oldest = &slot;
  }
  auto built = compute_year_calendar(year, location);
  // A failed build leaves the slots untouched and is not remembered.
  if (!built) return make_error(built.error());
  // Replacing a slot drops only the cache's own reference; a caller still holding the old record
  // keeps it alive.
  oldest->calendar = std::make_shared<const YearCalendar>(std::move(built).value());
  oldest->last_use = clock;
  return oldest->calendar;
}

std::span<const FestivalEntry> festivals_on(const YearCalendar& calendar, const HebrewDate& date) {
  return entries_on(calendar.festivals, date);
}

std::span<const SpecialDayEntry> special_days_on(const YearCalendar& calendar, const HebrewDate& date) {
  return entries_on(calendar.special_days, date);
}

std::optional<Parsha> portion_on(const YearCalendar& calendar, const HebrewDate& date) {
  auto found = entries_on(calendar.portions, date);
  if (found.empty()) return std::nullopt;
  return found.front().parsha;
}

std::optional<SpecialShabbat> special_shabbat_on(const YearCalendar& calendar, const HebrewDate& date) {
  auto found = entries_on(calendar.special_shabbatot, date);
  if (found.empty()) return std::nullopt;
  return found.front().shabbat;
}

}  // namespace kavlon::hebcal
