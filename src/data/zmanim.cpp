/*
 * Turns a place and a local date into a pair of sunrise and sunset instants, then derives the
 * other times from that pair by adding configured minutes or fractions of the span between them.
 * The SunDay from compute_sun_day feeds the countdown, the weekday lines and the rows, which keep
 * no state between calls. Arithmetic stays in UTC, and an offset is added only to get a clock
 * time. The countdown and weekday lines accept a null SunDay; the rows need a real one.
 */
#include "data/zmanim.h"

#include <cmath>

#include "base/iso_date.h"
#include "base/numbers.h"
#include "solar/sun.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

bool english(config::DisplayLanguage language) { return language == config::DisplayLanguage::english; }

// Rounding puts the result on a whole second: a quarter of 43,202 s is 10,800.5 and becomes
// 10,801.
seconds fraction_of(seconds span, double fraction) {
  return seconds(round_half_away(static_cast<double>(span.count()) * fraction));
}

struct ZmanDef {
  RowKind kind;
  const char* hebrew;
  const char* english;
};

// Fixed order of the list; the Hebrew texts are also what older readers search for.
constexpr ZmanDef kZmanim[10] = {
    {RowKind::alos_hashachar, "עלות השחר", "Alos Hashachar"},
    {RowKind::tefillin, "הנחת תפילין", "Tefillin"},
    {RowKind::sunrise, "זריחת החמה", "Sunrise"},
    {RowKind::sof_zman_shema, "סזק\"ש אדמו\"ר הזקן", "Latest Shema (A.Z.)"},
    {RowKind::chatzos, "חצות היום", "Chatzos"},
    {RowKind::mincha_gedola, "מנחה גדולה", "Mincha Gedola"},
    {RowKind::mincha_ketana, "מנחה קטנה", "Mincha Ketana"},
    {RowKind::plag_hamincha, "פלג המנחה", "Plag HaMincha"},
    {RowKind::sunset, "שקיעת החמה", "Sunset"},
    {RowKind::tzeis, "צאת הכוכבים", "Tzeis"},
};

// Same sum as the fourth row of compute_zmanim_rows; change both together, or the countdown ends
// at another moment than the row shows.
sys_seconds shema_instant(const SunDay& sun) { return sun.sunrise.utc + fraction_of(sun.day_span(), 0.25); }

}  // namespace

LocalTimeOfDay ZonedInstant::time_of_day() const {
  const auto local = utc.time_since_epoch() + offset;
  // floor goes down for negative values too: 02:00 UTC on 1 January 1970 at offset -5h is -3h, its
  // day starts at -24h, and the result is 21:00.
  return local - floor<days>(local);
}

seconds SunDay::day_span() const {
  const auto span = sunset.utc - sunrise.utc;
  // With a zero span the proportional rows all fall on sunrise instead of before it.
  return span > seconds(0) ? span : seconds(0);
}

seconds compute_utc_offset(tz::ZoneRef zone, sys_seconds instant_utc) {
  return tz::to_local(zone, instant_utc).utc_offset;
}

Result<SunDay> compute_sun_day(const config::LocationConfig& location, year_month_day today, tz::ZoneRef zone) {
  const double lat = location.latitude;
  const double lon = location.longitude;
  // NaN needs its own tests because ordered comparisons with it are false, so the range checks
  // alone would let it through; exactly 90 and 180 are accepted.
  if (std::isnan(lat) || std::isnan(lon) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) {
    return make_error("invalid coordinates (" + format_coordinate(lat) + ", " + format_coordinate(lon) + ")");
  }
  const solar::Site site{lat, lon, location.elevation_meters};
  const auto noon_offset = tz::offset_at_local_noon(zone, today);
  const auto rise = solar::compute_sunrise_sunset(today, site, solar::SunEvent::morning, noon_offset);
  if (!rise) return make_error("sunrise is unavailable for " + format_iso_date(today) + " at this location");
  const auto set = solar::compute_sunrise_sunset(today, site, solar::SunEvent::evening, noon_offset);
  if (!set) return make_error("sunset is unavailable for " + format_iso_date(today) + " at this location");
  // Noon's offset goes only into the solar calls; each instant looks up its own, since the two can
  // differ when the clocks change.
  return SunDay{{*rise, compute_utc_offset(zone, *rise)}, {*set, compute_utc_offset(zone, *set)}};
}

std::optional<seconds> compute_shema_countdown(const SunDay* sun, UtcInstant now_utc,
                                               const config::AlertsConfig& alerts) {
  if (!sun || !alerts.sof_zman_ksh_enabled) return std::nullopt;
  const auto remaining = duration_cast<seconds>(shema_instant(*sun) - now_utc);
  // Both ends count: with a lead of 600, 600 and 0 are returned, while 601 and -1 are not.
  if (remaining < seconds(0)) return std::nullopt;
  // Compared unsigned: a lead beyond the signed range simply admits every remaining value.
  if (static_cast<std::uint64_t>(remaining.count()) > alerts.sof_zman_ksh_lead_seconds) return std::nullopt;
  return remaining;
}

ShabbatLines compute_shabbat_lines(const SunDay* sun, weekday today, const config::ZmanimConfig& zmanim,
                                   config::DisplayLanguage language) {
  ShabbatLines lines;
  if (!sun) return lines;
  if (today == Saturday) {
    // The shifted instant keeps sunset's offset, with no second lookup.
    const ZonedInstant t{sun->sunset.utc + bounded_minutes(zmanim.motzaei_shabbat_minutes_after_sunset), sun->sunset.offset};
    lines.shabbat_ends = (english(language) ? "Shabbat ends: " : "מוצאי שבת: ") + format_time_short(t.time_of_day());
  } else if (today == Friday) {
    const ZonedInstant t{sun->sunset.utc - bounded_minutes(zmanim.candle_lighting_minutes_before_sunset), sun->sunset.offset};
    lines.candle_lighting =
        (english(language) ? "Candle lighting: " : "הדלקת נרות: ") + format_time_short(t.time_of_day());
  }
  return lines;
}

std::vector<TimeLabel> compute_zmanim_rows(const SunDay& sun, const config::ZmanimConfig& zmanim,
                                           config::DisplayLanguage language) {
  const auto s = sun.sunrise.utc;
  const auto e = sun.sunset.utc;
  const auto d = sun.day_span();
  // The order must match kZmanim, as the two are paired by index. With sunrise at 06:00 and a
  // 12-hour span, the fractions give 09:00, 12:00, 12:30, 15:30 and 16:45.
  const sys_seconds instants[10] = {
      s - bounded_minutes(zmanim.alos_minutes_before_sunrise),
      s - bounded_minutes(zmanim.tefillin_minutes_before_sunrise),
      s,
      s + fraction_of(d, 0.25),
      s + fraction_of(d, 0.5),
      s + fraction_of(d, 0.5416666666666666),
      s + fraction_of(d, 0.7916666666666666),
      s + fraction_of(d, 0.8958333333333334),
      e,
      e + bounded_minutes(zmanim.tzeis_minutes_after_sunset),
  };
  std::vector<TimeLabel> rows;
  rows.reserve(10);
  for (int i = 0; i < 10; ++i) {
    const seconds offset = i < 8 ? sun.sunrise.offset : sun.sunset.offset;
    // The date is dropped here: a sunrise at 00:30 less 72 minutes gives 23:18, with nothing
    // marking the previous day.
    const auto at = ZonedInstant{instants[i], offset}.time_of_day();
    rows.push_back(TimeLabel{format_time_short(at), english(language) ? kZmanim[i].english : kZmanim[i].hebrew, at,
                             false, kZmanim[i].kind});
  }
  return rows;
}

}  // namespace kavlon::data
