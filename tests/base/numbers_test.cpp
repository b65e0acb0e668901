/*
 * Pins down number and date conversions whose edge cases a standard routine could easily get
 * differently: plain decimal text, rounding of halves, clamping and strict ISO dates.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include "base/iso_date.h"

namespace kavlon {
namespace {

using namespace std::chrono;

TEST(Coordinates, ShortestRoundTripWithoutExponent) {
  const std::pair<double, const char*> cases[] = {
      {91, "91"},       {-74.006, "-74.006"}, {90.5, "90.5"},  {1e-7, "0.0000001"},  {180, "180"},
      {0.1, "0.1"},     {-1e21, "-1000000000000000000000"},    {40.7128, "40.7128"}, {40.0, "40"},
      {0.00001, "0.00001"}, {-0.5, "-0.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_coordinate(value), text);
}

// Halves move away from zero on both sides; rounding to even would give 2 for 2.5.
TEST(RoundHalfAway, Halves) {
  EXPECT_EQ(round_half_away(2.5), 3);
  EXPECT_EQ(round_half_away(10800.25), 10800);
  EXPECT_EQ(round_half_away(21600.5), 21601);
  EXPECT_EQ(round_half_away(-2.5), -3);
}

TEST(BoundedMinutes, CutAtOneYearEitherWay) {
  EXPECT_EQ(bounded_minutes(45), minutes(45));
  EXPECT_EQ(bounded_minutes(-90), minutes(-90));
  EXPECT_EQ(bounded_minutes(527'040), minutes(527'040));  // 366 days
  EXPECT_EQ(bounded_minutes(INT64_MAX), minutes(527'040));
  // INT64_MIN has no positive counterpart, so a clamp that negates its input first would overflow
  // here.
  EXPECT_EQ(bounded_minutes(INT64_MIN), minutes(-527'040));
}

TEST(IsoDate, FormatAndStrictParse) {
  EXPECT_EQ(format_iso_date(year{2026} / February / 12), "2026-02-12");
  EXPECT_EQ(format_iso_date(year{987} / December / 1), "0987-12-01");
  EXPECT_EQ(parse_iso_date("2029-02-11"), year{2029} / February / 11);
  EXPECT_EQ(parse_iso_date("2028-02-29"), year{2028} / February / 29);
  // Shape and calendar are both checked: 2027-02-29 is well formed but no real day, and
  // "+026-02-12" has the right length but a sign in place of a digit.
  for (const char* bad : {"2027-02-29", "2026-13-01", "2026-00-10", "2026-2-12", "2026-02-12 ", " 2026-02-12",
                          "2026/02/12", "20260212", "2026-02-1x", "+026-02-12", ""}) {
    EXPECT_EQ(parse_iso_date(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace kavlon
