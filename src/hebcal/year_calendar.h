#pragma once
// One Hebrew year's festival days, special days, Shabbat portions and special Shabbatot,
// for Israel or the diaspora.
//
// Every list is in date order; entries sharing a date keep the enumeration order of their
// kind. The identifiers are English; the board's Hebrew names live with the display code.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "hebcal/calendar.h"

namespace kavlon::hebcal {

// Year records exist from this year on.
inline constexpr std::uint64_t kFirstRecordYear = 3764;

enum class Location : std::uint8_t { Diaspora, Israel };

// Days of the festivals as each location keeps them. Israel has no second days of Sukkot,
// Pesach or Shavuot and so one more day of chol hamoed: CholHamoedSukkot6 (Hoshana Rabbah)
// and CholHamoedPesach5 occur only in Israel, Sukkot2, Pesach2, Pesach8 and Shavuot2 only
// in the diaspora. In Israel Simchat Torah falls on Shemini Atzeret (both are listed).
enum class Festival : std::uint8_t {
  RoshHashana1,
  RoshHashana2,
  YomKippur,
  Sukkot1,
  Sukkot2,
  CholHamoedSukkot1,
  CholHamoedSukkot2,
  CholHamoedSukkot3,
  CholHamoedSukkot4,
  CholHamoedSukkot5,
  CholHamoedSukkot6,
  SheminiAtzeret,
  SimchatTorah,
  Pesach1,
  Pesach2,
  CholHamoedPesach1,
  CholHamoedPesach2,
  CholHamoedPesach3,
  CholHamoedPesach4,
  CholHamoedPesach5,
  Pesach7,  // the seventh day
  Pesach8,  // the last day, diaspora only
  Shavuot1,
  Shavuot2,
};
inline constexpr int kFestivalCount = 24;

// Fasts falling on Shabbat move: Tzom Gedalia, 17 Tammuz and Tisha B'Av to the Sunday
// after, Taanit Esther to the Thursday before. RoshChodesh marks each day of Rosh Chodesh
// (the 30th of a full month and the 1st of the next), except Rosh Hashana.
enum class SpecialDay : std::uint8_t {
  TzomGedalia,
  Chanukah1,
  Chanukah2,
  Chanukah3,
  Chanukah4,
  Chanukah5,
  Chanukah6,
  Chanukah7,
  Chanukah8,
  AsaraBTevet,
  TaanitEsther,
  Purim,
  ShushanPurim,
  Tzom17Tammuz,
  TishaBAv,
  RoshChodesh,
};
inline constexpr int kSpecialDayCount = 16;

// Every reading a Shabbat can have: 53 portions and the 7 joined pairs, each pair a value
// of its own. The order is that of the year's first readings (Vayeilech, Haazinu), then
// the cycle from Bereshit, each pair just before its two halves.
enum class Parsha : std::uint8_t {
  Vayeilech,
  Haazinu,
  Bereshit,
  Noach,
  LechLecha,
  Vayera,
  ChayeiSarah,
  Toldot,
  Vayetzei,
  Vayishlach,
  Vayeshev,
  Miketz,
  Vayigash,
  Vayechi,
  Shemot,
  Vaera,
  Bo,
  Beshalach,
  Yitro,
  Mishpatim,
  Terumah,
  Tetzaveh,
  KiTisa,
  VayakhelPekudei,
  Vayakhel,
  Pekudei,
  Vayikra,
  Tzav,
  Shemini,
  TazriaMetzora,
  Tazria,
  Metzora,
  AchareiMotKedoshim,
  AchareiMot,
  Kedoshim,
  Emor,
  BeharBechukotai,
  Behar,
  Bechukotai,
  Bamidbar,
  Nasso,
  Behaalotecha,
  Shelach,
  Korach,
  ChukatBalak,
  Chukat,
  Balak,
  Pinchas,
  MatotMasei,
  Matot,
  Masei,
  Devarim,
  Vaetchanan,
  Eikev,
  Reeh,
  Shoftim,
  KiTeitzei,
  KiTavo,
  NitzavimVayeilech,
  Nitzavim,
};
inline constexpr int kParshaCount = 60;

enum class SpecialShabbat : std::uint8_t { Shekalim, Zachor, Parah, HaChodesh };
inline constexpr int kSpecialShabbatCount = 4;

// English identifiers, spelled as the enumerators ("VayakhelPekudei"), for logs and tables.
std::string_view name(Festival festival);
std::string_view name(SpecialDay day);
std::string_view name(Parsha parsha);
std::string_view name(SpecialShabbat shabbat);

struct FestivalEntry {
  HebrewDate date;
  Festival festival;
  friend bool operator==(const FestivalEntry&, const FestivalEntry&) = default;
};
struct SpecialDayEntry {
  HebrewDate date;
  SpecialDay day;
  friend bool operator==(const SpecialDayEntry&, const SpecialDayEntry&) = default;
};
struct PortionEntry {
  HebrewDate date;  // always a Saturday
  Parsha parsha;
  friend bool operator==(const PortionEntry&, const PortionEntry&) = default;
};
struct SpecialShabbatEntry {
  HebrewDate date;  // always a Saturday
  SpecialShabbat shabbat;
  friend bool operator==(const SpecialShabbatEntry&, const SpecialShabbatEntry&) = default;
};

// An immutable year record. A Shabbat that is a festival day has no portion; every other
// Shabbat of the year has exactly one.
struct YearCalendar {
  std::uint64_t year = 0;
  Location location = Location::Diaspora;
  std::vector<FestivalEntry> festivals;
  std::vector<SpecialDayEntry> special_days;
  std::vector<PortionEntry> portions;
  std::vector<SpecialShabbatEntry> special_shabbatot;
};

// Builds the record afresh. Fails for a year outside kFirstRecordYear..kMaxYear.
Result<YearCalendar> compute_year_calendar(std::uint64_t year, Location location);

// The same record from a small per-thread cache of recent years (no locks; each thread
// builds its own). The record stays valid for as long as the caller holds it.
Result<std::shared_ptr<const YearCalendar>> year_calendar(std::uint64_t year, Location location);

// Lookups by date within a record (binary searches; empty when nothing falls on the date).
std::span<const FestivalEntry> festivals_on(const YearCalendar& calendar, const HebrewDate& date);
std::span<const SpecialDayEntry> special_days_on(const YearCalendar& calendar, const HebrewDate& date);
std::optional<Parsha> portion_on(const YearCalendar& calendar, const HebrewDate& date);
std::optional<SpecialShabbat> special_shabbat_on(const YearCalendar& calendar, const HebrewDate& date);

}  // namespace kavlon::hebcal
