// Which portion each Shabbat of a year reads.
//
// The cycle from Bereshit to Nitzavim is laid over the year's Shabbatot that are not
// festival days. Four fixed points cut it into stretches: the Shabbat before Pesach reads
// Tzav (Metzora in a leap year), the Shabbat before Shavuot Bamidbar, the Shabbat before
// Tisha B'Av (or on it) Devarim, and the Shabbat before Rosh Hashana Nitzavim. Within a
// stretch, pairs are joined until the portions fit its Shabbatot, in a fixed order of
// preference. Where a stretch has more Shabbatot than portions (in Israel after a festival
// second day of the diaspora fell on Shabbat) the reading runs on into the next stretch,
// which then joins fewer pairs: that is how Israel falls back in step with the diaspora.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "hebcal/year_rules.h"

namespace kavlon::hebcal::detail {

namespace {

constexpr int kSaturday = 6;

// The cycle in reading order: Bereshit is 0, Nitzavim 50, Vayeilech 51, Haazinu 52.
constexpr std::array<Parsha, 53> kCycle = {
    Parsha::Bereshit,   Parsha::Noach,     Parsha::LechLecha,    Parsha::Vayera,    Parsha::ChayeiSarah,
    Parsha::Toldot,     Parsha::Vayetzei,  Parsha::Vayishlach,   Parsha::Vayeshev,  Parsha::Miketz,
    Parsha::Vayigash,   Parsha::Vayechi,   Parsha::Shemot,       Parsha::Vaera,     Parsha::Bo,
    Parsha::Beshalach,  Parsha::Yitro,     Parsha::Mishpatim,    Parsha::Terumah,   Parsha::Tetzaveh,
    Parsha::KiTisa,     Parsha::Vayakhel,  Parsha::Pekudei,      Parsha::Vayikra,   Parsha::Tzav,
    Parsha::Shemini,    Parsha::Tazria,    Parsha::Metzora,      Parsha::AchareiMot, Parsha::Kedoshim,
    Parsha::Emor,       Parsha::Behar,     Parsha::Bechukotai,   Parsha::Bamidbar,  Parsha::Nasso,
    Parsha::Behaalotecha, Parsha::Shelach, Parsha::Korach,       Parsha::Chukat,    Parsha::Balak,
    Parsha::Pinchas,    Parsha::Matot,     Parsha::Masei,        Parsha::Devarim,   Parsha::Vaetchanan,
    Parsha::Eikev,      Parsha::Reeh,      Parsha::Shoftim,      Parsha::KiTeitzei, Parsha::KiTavo,
    Parsha::Nitzavim,   Parsha::Vayeilech, Parsha::Haazinu,
};

// Joinable pairs, by the position of their first half.
constexpr int kVayakhel = 21, kTazria = 26, kAcharei = 28, kBehar = 31, kChukat = 38, kMatot = 41, kNitzavim = 50;
constexpr int kTzav = 24, kMetzora = 27, kBamidbar = 33, kDevarim = 43, kVayeilech = 51;

Parsha joined(int first) {
  switch (first) {
    case kVayakhel: return Parsha::VayakhelPekudei;
    case kTazria: return Parsha::TazriaMetzora;
    case kAcharei: return Parsha::AchareiMotKedoshim;
    case kBehar: return Parsha::BeharBechukotai;
    case kChukat: return Parsha::ChukatBalak;
    case kMatot: return Parsha::MatotMasei;
    default: return Parsha::NitzavimVayeilech;
  }
}

struct Stretch {
  std::int64_t before_day;  // Shabbatot before this day belong to the stretch
  int last;                 // the cycle position read on its last Shabbat
  std::initializer_list<int> pairs;  // joinable pairs, most readily joined first
};

}  // namespace

std::vector<PortionEntry> compute_portions(const YearShape& shape, const std::vector<FestivalEntry>& festivals) {
  std::vector<std::int64_t> festival_days;
  festival_days.reserve(festivals.size());
  for (const FestivalEntry& f : festivals) {
    festival_days.push_back(day_of(shape, f.date.month, f.date.day));
  }
  auto is_festival = [&](std::int64_t day) {
    return std::find(festival_days.begin(), festival_days.end(), day) != festival_days.end();
  };

  const std::int64_t end = shape.first_day + shape.length;
  std::vector<std::int64_t> shabbatot;
  for (std::int64_t d = shape.first_day + (kSaturday - weekday_of(shape.first_day)); d < end; d += 7) {
    if (!is_festival(d)) shabbatot.push_back(d);
  }

  std::vector<PortionEntry> out;
  out.reserve(shabbatot.size());
  auto emit = [&](std::int64_t day, Parsha parsha) { out.push_back({date_in_year(shape, day), parsha}); };

  // Before Sukkot: Vayeilech waits for Shabbat Shuva when last year's Nitzavim was read
  // alone, which is exactly when this year leaves two Shabbatot before Sukkot.
  const std::int64_t sukkot = day_of(shape, Month::Tishrei, 15);
  std::size_t next = 0;
  std::vector<std::int64_t> early;
  while (next < shabbatot.size() && shabbatot[next] < sukkot) early.push_back(shabbatot[next++]);
  if (early.size() == 2) {
    emit(early[0], Parsha::Vayeilech);
    emit(early[1], Parsha::Haazinu);
  } else if (early.size() == 1) {
    emit(early[0], Parsha::Haazinu);
  }

  // Nitzavim takes Vayeilech along when next year's Rosh Hashana (Thursday or Saturday)
  // leaves Shabbat Shuva for Haazinu.
  const int next_new_year = weekday_of(end);
  const bool join_vayeilech = next_new_year == 4 || next_new_year == kSaturday;

  const Stretch stretches[] = {
      {day_of(shape, Month::Nissan, 15), shape.leap ? kMetzora : kTzav, {kVayakhel, kTazria}},
      {day_of(shape, Month::Sivan, 6), kBamidbar, {kTazria, kAcharei, kBehar}},
      {day_of(shape, Month::Av, 10), kDevarim, {kMatot, kChukat}},
      {end, join_vayeilech ? kVayeilech : kNitzavim, {kNitzavim}},
  };

  int position = 0;
  for (const Stretch& stretch : stretches) {
    std::vector<std::int64_t> days;
    while (next < shabbatot.size() && shabbatot[next] < stretch.before_day) days.push_back(shabbatot[next++]);

    const int portions = stretch.last - position + 1;
    int to_join = portions - static_cast<int>(days.size());
    std::array<bool, 53> join{};
    for (int first : stretch.pairs) {
      if (to_join <= 0) break;
      if (first >= position && first + 1 <= stretch.last) {
        join[first] = true;
        --to_join;
      }
    }
    for (std::int64_t day : days) {
      if (position >= static_cast<int>(kCycle.size())) break;
      if (join[position]) {
        emit(day, joined(position));
        position += 2;
      } else {
        emit(day, kCycle[position]);
        ++position;
      }
    }
  }
  return out;
}

}  // namespace kavlon::hebcal::detail
