/*
 * Compares computed sunrise, sunset and other sun-elevation times with independent answers. One
 * test walks a table of reference days read from a CSV file, where a missing event counts as an
 * answer too. Others use fixed cases for zones far from solar time, for places and inputs that
 * must give nothing, and for the effect of altitude. The last test works in reverse: it takes the
 * instant returned and recomputes the sun's elevation around it with formulas written out below.
 */
#include "solar/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kavlon::solar {
namespace {

using namespace std::chrono;

struct Place {
  std::string name;
  Site site;
};

// The place is an index into Reference::places. An empty optional means the reference has no such
// event that day, and the computed result must then be empty too.
struct RefDay {
  size_t place;
  year_month_day date;
  std::optional<long long> sunrise_s;  // seconds from 00:00 UTC of date
  std::optional<long long> sunset_s;
};

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ',')) out.push_back(cell);
  // getline gives no cell for an empty field at the very end of a line. Without this,
  // "3,2026-06-21,," would have three cells instead of four, and load_reference would skip the
  // row, losing days that have no sunset.
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

std::optional<long long> opt_number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return std::stoll(s);
}

// Sunrise and sunset from an independent NOAA-based calculator (tests/solar/make_sun_reference.mjs).
struct Reference {
  std::vector<Place> places;
  std::vector<RefDay> days;
};

Reference load_reference() {
  Reference ref;
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/solar/sun_reference.csv");
  // A fatal ASSERT can only be used in a function returning void. If the file is missing the loop
  // reads nothing, and the size checks in the test then stop it.
  EXPECT_TRUE(in) << "reference table missing";
  std::string line;
  while (std::getline(in, line)) {
    const auto cells = split(line);
    if (line.rfind("# place,", 0) == 0) {
      // A place's number is just its position here, so these lines must come in the order the day
      // rows count them.
      ref.places.push_back({cells[1], Site{std::stod(cells[2]), std::stod(cells[3]), std::stod(cells[4])}});
      continue;
    }
    if (cells.size() != 4) continue;
    int y = 0;
    unsigned m = 0, d = 0;
    std::sscanf(cells[1].c_str(), "%d-%u-%u", &y, &m, &d);
    ref.days.push_back({std::stoul(cells[0]), year{y} / month{m} / day{d}, opt_number(cells[2]),
                        opt_number(cells[3])});
  }
  return ref;
}

TEST(SunReference, AgreesWithinNinetySecondsEveryDay) {
  const Reference ref = load_reference();
  ASSERT_GE(ref.places.size(), 10u);
  ASSERT_GE(ref.days.size(), ref.places.size() * 365);
  long long worst = 0;
  std::string worst_at;
  int compared = 0;
  for (const auto& day : ref.days) {
    const Place& place = ref.places.at(day.place);
    const auto midnight = sys_seconds(sys_days(day.date));
    const std::pair<SunEvent, std::optional<long long>> events[] = {{SunEvent::morning, day.sunrise_s},
                                                                     {SunEvent::evening, day.sunset_s}};
    for (const auto& [event, expected] : events) {
      const auto got = compute_sunrise_sunset(day.date, place.site, event);
      std::ostringstream where;
      where << place.name << " " << static_cast<int>(day.date.year()) << "-" << static_cast<unsigned>(day.date.month())
            << "-" << static_cast<unsigned>(day.date.day()) << (event == SunEvent::morning ? " sunrise" : " sunset");
      if (!expected) {
        EXPECT_FALSE(got) << where.str() << ": reference has no event";
        continue;
      }
      ASSERT_TRUE(got) << where.str() << ": reference has one";
      const long long diff = std::llabs((*got - midnight).count() - *expected);
      ++compared;
      if (diff > worst) {
        worst = diff;
        worst_at = where.str();
      }
      EXPECT_LE(diff, 90) << where.str();
    }
  }
  // Guards against a table of mostly empty events, which would compare little and still pass. Ten
  // places over 365 days, the least accepted above, could give at most 7300.
  EXPECT_GT(compared, 9000);
  std::printf("worst difference %lld s at %s over %d events\n", worst, worst_at.c_str(), compared);
}

}  // namespace
}  // namespace kavlon::solar

namespace kavlon::solar {
namespace {

using namespace std::chrono;

sys_seconds utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days(year{y} / month{mo} / day{d}) + hours(h) + minutes(mi) + seconds(s);
}

// Where the zone is many hours away from the longitude's solar time, the civil date must be
// read in the zone. Expected instants: the same NOAA-based reference, asked for the solar day
// that falls on that local date.
TEST(SunZoneAnchor, LocalDateDecidesTheSolarDay) {
  struct Case {
    const char* name;
    Site site;
    year_month_day date;
    seconds offset;
    sys_seconds sunrise, sunset;
  };
  // At longitude -157.4 the sun runs about 10.5 h behind UTC while the clock is 14 h ahead, so the
  // two are about a day apart. Sunrise at 16:24 UTC on 20 June is 6:24 on 21 June by that clock,
  // the date asked for. At UTC-12 sunset at 5:51 UTC on 22 June is 17:51 on the 21st.
  const Case cases[] = {
      {"UTC+14 summer", {1.87, -157.4, 0}, 2026y / June / 21, 14h, utc(2026, 6, 20, 16, 24, 22), utc(2026, 6, 21, 4, 38, 14)},
      {"UTC+14 new year", {1.87, -157.4, 0}, 2026y / January / 2, 14h, utc(2026, 1, 1, 16, 32, 48), utc(2026, 1, 2, 4, 33, 56)},
      {"UTC-12", {-0.2, -176.5, 0}, 2026y / June / 21, -12h, utc(2026, 6, 21, 17, 44, 35), utc(2026, 6, 22, 5, 51, 16)},
      {"Jerusalem, first summer-time day", {31.778, 35.235, 0}, 2026y / March / 27, 3h, utc(2026, 3, 27, 3, 34, 11), utc(2026, 3, 27, 15, 55, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rise = compute_sunrise_sunset(c.date, c.site, SunEvent::morning, c.offset);
    const auto set = compute_sunrise_sunset(c.date, c.site, SunEvent::evening, c.offset);
    ASSERT_TRUE(rise && set);
    EXPECT_LE(std::abs((*rise - c.sunrise).count()), 90);
    EXPECT_LE(std::abs((*set - c.sunset).count()), 90);
  }
}

TEST(SunAbsence, PolarAndNonFiniteGiveNothing) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Site site;
    year_month_day date;
  };
  // 30 February can be built as a year_month_day, and converting it to days without asking ok()
  // would quietly give 2 March.
  const Case cases[] = {
      {"north pole midsummer", {90, 0, 0}, 2026y / June / 21},
      {"north pole midwinter", {90, 0, 0}, 2026y / December / 21},
      {"south pole", {-90, 180, 0}, 2026y / January / 1},
      {"nan latitude", {nan, 0, 0}, 2026y / March / 1},
      {"infinite longitude", {40, inf, 0}, 2026y / March / 1},
      {"nan altitude", {40, -74, nan}, 2026y / March / 1},
      {"invalid date", {40, -74, 0}, 2026y / February / 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(compute_sunrise_sunset(c.date, c.site, SunEvent::morning));
    EXPECT_FALSE(compute_sunrise_sunset(c.date, c.site, SunEvent::evening));
  }
  // Sunrise and sunset take no elevation from the caller, so a NaN one is passed to
  // compute_sun_time directly.
  EXPECT_FALSE(compute_sun_time(2026y / March / 1, {40, -74, 0}, nan, SunEvent::morning));
}

TEST(SunAltitude, OnlyASiteAboveSeaLevelSeesALowerHorizon) {
  EXPECT_EQ(compute_horizon_dip_deg(0), 0.0);
  EXPECT_EQ(compute_horizon_dip_deg(-430), 0.0);
  EXPECT_EQ(compute_horizon_dip_deg(-500), 0.0);
  EXPECT_EQ(compute_horizon_dip_deg(std::numeric_limits<double>::quiet_NaN()), 0.0);
  // Small-angle form of the geometric dip, sqrt(2h/R), in degrees.
  EXPECT_NEAR(compute_horizon_dip_deg(1000), std::sqrt(2 * 1000.0 / 6371000.0) * 180 / 3.141592653589793, 1e-3);

  const auto date = 2026y / April / 15;
  const Site dead_sea{31.5, 35.5, -430};
  const Site sea_level{31.5, 35.5, 0};
  const Site mountain{31.5, 35.5, 1000};
  // Equality is exact because both sites have a dip of exactly 0. At 1000 m the dip is about 1.015
  // degrees, so the sun appears earlier and disappears later.
  EXPECT_EQ(compute_sunrise_sunset(date, dead_sea, SunEvent::morning), compute_sunrise_sunset(date, sea_level, SunEvent::morning));
  EXPECT_LT(*compute_sunrise_sunset(date, mountain, SunEvent::morning), *compute_sunrise_sunset(date, sea_level, SunEvent::morning));
  EXPECT_GT(*compute_sunrise_sunset(date, mountain, SunEvent::evening), *compute_sunrise_sunset(date, sea_level, SunEvent::evening));
}

// The sun's elevation at an instant, after the NOAA solar calculator's published formulas
// (Meeus, low precision): declination and equation of time at that instant, hour angle from
// apparent solar time. compute_sun_time inverts this, so the crossing of the elevation asked
// for must lie within a second of the instant it returns.
double noaa_elevation_deg(sys_seconds at, const Site& site) {
  constexpr double deg = 3.141592653589793 / 180;
  // Days since 1970 become a Julian date, and t counts Julian centuries from noon on 1 January
  // 2000. Angles stay in degrees until a trigonometric function takes them.
  const double jd = static_cast<double>(at.time_since_epoch().count()) / 86400.0 + 2440587.5;
  const double t = (jd - 2451545.0) / 36525.0;
  const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double c = std::sin(m * deg) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                   std::sin(2 * m * deg) * (0.019993 - 0.000101 * t) + std::sin(3 * m * deg) * 0.000289;
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(omega * deg);
  // 23 degrees 26 minutes 21.448 seconds at t = 0, nested so that each division by 60 moves up one
  // unit: about 23.4393 degrees.
  const double eps0 = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double eps = eps0 + 0.00256 * std::cos(omega * deg);
  const double decl = std::asin(std::sin(eps * deg) * std::sin(lambda * deg));
  const double y = std::pow(std::tan(eps * deg / 2), 2);
  // The bracket is in radians; dividing by deg gives degrees, and each degree of the earth's turn
  // takes 4 minutes (1440 / 360).
  const double eot_min = 4 / deg *
                         (y * std::sin(2 * l0 * deg) - 2 * e * std::sin(m * deg) +
                          4 * e * y * std::sin(m * deg) * std::cos(2 * l0 * deg) - 0.5 * y * y * std::sin(4 * l0 * deg) -
                          1.25 * e * e * std::sin(2 * m * deg));
  const double utc_min = std::fmod(static_cast<double>(at.time_since_epoch().count()), 86400.0) / 60.0;
  const double solar_min = utc_min + eot_min + 4 * site.longitude_deg;
  // Solar noon, 720 minutes, gives 0 and 6:00 gives -90. Minutes below 0 or above 1440 need no
  // wrapping, as the cosine repeats every 360 degrees.
  const double hour_angle = solar_min / 4 - 180;
  const double phi = site.latitude_deg * deg;
  return std::asin(std::sin(phi) * std::sin(decl) + std::cos(phi) * std::cos(decl) * std::cos(hour_angle * deg)) / deg;
}

// Days at Tromsoe on which the sun only just reaches the elevation, so that its declination
// moves the event by seconds from one guess to the next.
TEST(SunSettles, NearThePolarCircleTheEventIsFoundToTheSecond) {
  const Site tromso{69.6492, 18.9553, 0};
  struct Case {
    year_month_day date;
    double elevation_deg;
    SunEvent event;
  };
  // The sun's lowest elevation in a day here is latitude + declination - 90. At 69.65 degrees
  // north it gets down to -7.5 only while the declination is at most about 12.85 degrees.
  const Case cases[] = {
      {2026y / August / 19, -7.5, SunEvent::morning},   {2027y / August / 10, -4.65, SunEvent::morning},
      {2026y / August / 27, -10.2, SunEvent::morning},  {2026y / April / 11, -11.5, SunEvent::evening},
      {2026y / September / 17, -18.0, SunEvent::evening}, {2026y / April / 28, -5.95, SunEvent::evening},
  };
  for (const Case& c : cases) {
    const auto at = compute_sun_time(c.date, tromso, c.elevation_deg, c.event, hours(1));
    const int day = static_cast<int>(sys_days(c.date).time_since_epoch().count());
    ASSERT_TRUE(at) << c.elevation_deg << " on day " << day;
    // One second either side of the answer, the elevation must lie on opposite sides of the one
    // asked for, or exactly on it. The sign of the product serves a rising and a setting sun
    // alike.
    const double before = noaa_elevation_deg(*at - seconds(1), tromso) - c.elevation_deg;
    const double after = noaa_elevation_deg(*at + seconds(1), tromso) - c.elevation_deg;
    EXPECT_LE(before * after, 0) << c.elevation_deg << " on day " << day << ": no crossing within a second of "
                                 << at->time_since_epoch().count();
  }
}

}  // namespace
}  // namespace kavlon::solar
