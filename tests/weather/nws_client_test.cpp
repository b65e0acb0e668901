/*
 * Checks the path from the weather service's JSON to the one-line ticker text, along with its
 * errors. A fetch asks for the points record, follows the two addresses in it to the forecast and
 * the hourly data, and joins the update time, current conditions and forecast periods with " | ".
 * FakeNws answers on the loopback interface and logs the requests, so their order, headers and
 * number can be checked. Icon choice and record decoding are also tested directly, without a
 * server.
 */
#include "weather/nws_client.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "weather/fake_nws.h"
#include "weather/nws_records.h"

namespace kavlon::weather {
namespace {

using testing_support::FakeNws;

// The temperature is inserted without quotes, so a test can pass "null" to get a wrong type. The
// texts are not escaped and must not contain quotes or backslashes.
std::string period(const std::string& name, const std::string& short_fc, const std::string& temp,
                   const std::string& detailed = "Details.") {
  return R"({"number":1,"name":")" + name + R"(","shortForecast":")" + short_fc + R"(","temperature":)" + temp +
         R"(,"temperatureUnit":"F","detailedForecast":")" + detailed + R"(","isDaytime":true})";
}

// A comma goes before each period but the first. The default update time of 20:05 UTC is 3:05 PM
// in New York in January, as the expected tickers show.
std::string forecast(const std::vector<std::string>& periods, const std::string& update = "2027-01-14T20:05:00+00:00") {
  std::string list;
  for (const auto& p : periods) list += (list.empty() ? "" : ",") + p;
  return R"({"type":"Feature","properties":{"updated":"x","updateTime":")" + update + R"(","periods":[)" + list + "]}}";
}

// The two periods differ so that a test can tell which is used: the ticker's current conditions
// come from the first, 34°F and Mostly Cloudy.
const std::string kHourly =
    R"({"properties":{"periods":[{"temperature":34,"temperatureUnit":"F","shortForecast":"Mostly Cloudy"},)"
    R"({"temperature":33,"temperatureUnit":"F","shortForecast":"Clear"}]}})";

NwsClientOptions options_for(const FakeNws& fake) {
  NwsClientOptions o;
  o.origin = fake.origin();
  o.connect_timeout = std::chrono::seconds(2);
  o.total_timeout = std::chrono::seconds(4);
  return o;
}

const tz::ZoneRef kNewYork = *tz::find_zone("America/New_York");

TEST(NwsClient, ExampleForecastBecomesTickerText) {
  FakeNws fake;
  // The first two periods are shown with their detailed text, the later ones with temperature and
  // short forecast. The icon comes from the short forecast in both forms, and the names and texts
  // are trimmed.
  fake.serve(forecast({period(" Tonight ", "Chance Rain And Snow", "30", " Snow and rain likely after 1am. "),
                       period("Friday", "Slight Chance T-storms", "41", "A chance of storms."),
                       period(" Friday Night ", " Partly Sunny ", "28"), period("Saturday", "Breezy", "39"),
                       period("Saturday Night", "Hot", "-5")}),
             kHourly);
  auto text = fetch_nws_ticker(options_for(fake), kNewYork, "Kavlon test (ops@example.org)", 14, 40.7128, -74.006);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text,
            "Weather updated: Jan 14, 2027, 3:05 PM -05:00 | \u2601 34°F Mostly Cloudy | "
            "\u2744 Tonight: Snow and rain likely after 1am. | \u26A1 Friday: A chance of storms. | "
            "\u2600 Friday Night 28°F: Partly Sunny | \u224B Saturday 39°F: Breezy | "
            "\u26C5 Saturday Night -5°F: Hot");
  // The second and third paths come out of the points reply, so that request has to succeed first.
  auto seen = fake.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].path, "/points/40.7128,-74.006");
  EXPECT_EQ(seen[1].path, "/gridpoints/OKX/33,35/forecast");
  EXPECT_EQ(seen[2].path, "/gridpoints/OKX/33,35/forecast/hourly");
  for (const auto& s : seen) {
    EXPECT_EQ(s.user_agent, "Kavlon test (ops@example.org)");
    EXPECT_EQ(s.accept, "application/geo+json");
  }
}

TEST(NwsClient, PeriodCountsAndSkippedPeriods) {
  std::vector<std::string> many;
  for (int i = 0; i < 45; ++i) {
    std::string name = "P";
    name += std::to_string(i);
    many.push_back(period(name, "Sunny", "50"));
  }
  FakeNws fake;
  fake.serve(forecast(many), kHourly);
  // Counts the items by their separators: a ticker with four items has three " | " and gives 4 - 2
  // = 2 periods.
  auto items = [&](std::uint64_t max) {
    auto text = fetch_nws_ticker(options_for(fake), kNewYork, "ua", max, 40.7128, -74.006);
    EXPECT_TRUE(text.ok()) << text.error();
    std::size_t n = 1;
    for (auto at = text->find(" | "); at != std::string::npos; at = text->find(" | ", at + 1)) ++n;
    return n - 2;  // minus the update time and the current conditions
  };
  // The requested number is held between 2 and 40: 0 and 1 still give two periods, and 100 gives
  // 40 of the 45 served.
  EXPECT_EQ(items(0), 2u);
  EXPECT_EQ(items(1), 2u);
  EXPECT_EQ(items(2), 2u);
  EXPECT_EQ(items(3), 3u);
  EXPECT_EQ(items(100), 40u);

  // B stays although its short forecast is empty, because the first two periods use the detailed
  // text; it gets the default icon. The third has a blank name and E, a later period, a blank
  // short forecast, so both are left out. With no hourly periods the current conditions fall back
  // to 0°F without a text.
  fake.serve(forecast({period("A", "Sunny", "1"), period("B", "", "2"), period("  ", "Rain", "3"),
                       period("D", "Fog", "4"), period("E", " ", "5")}),
             R"({"properties":{"periods":[]}})");
  auto text = fetch_nws_ticker(options_for(fake), kNewYork, "ua", 5, 40.7128, -74.006);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "Weather updated: Jan 14, 2027, 3:05 PM -05:00 | \u26C5 0°F | \u2600 A: Details. | "
                   "\u26C5 B: Details. | \u2261 D 4°F: Fog");

  // An update time that cannot be parsed shows as "Unknown" and does not fail the whole ticker.
  fake.serve(forecast({period("Only", "Rain", "1")}, "yesterday"), kHourly);
  text = fetch_nws_ticker(options_for(fake), kNewYork, "ua", 5, 40.7128, -74.006);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "Weather updated: Unknown | \u2601 34°F Mostly Cloudy | \u2614 Only: Details.");
}

TEST(NwsClient, StatusErrorsCutTheBody) {
  FakeNws fake;
  const std::string url = fake.origin() + "/points/40.7128,-74.006";
  fake.set("/points/40.7128,-74.006", {503, std::string(500, 'x')});
  auto r = fetch_nws_ticker(options_for(fake), kNewYork, "ua", 14, 40.7128, -74.006);
  ASSERT_FALSE(r.ok());
  // Of the 500 bytes, 200 are kept and an ellipsis marks the cut. A body of white space, as in the
  // next case, is trimmed to nothing and gets no ellipsis.
  EXPECT_EQ(r.error(), "NWS 503 for " + url + ": " + std::string(200, 'x') + "\u2026");

  fake.set("/points/40.7128,-74.006", {503, "  \n "});
  r = fetch_nws_ticker(options_for(fake), kNewYork, "ua", 14, 40.7128, -74.006);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NWS 503 for " + url + ": ");

  // A cut never splits a character: 199 ASCII bytes then a two-byte letter.
  EXPECT_EQ(nws_status_error(500, "u", std::string(199, 'a') + "\u00E9\u00E9"), "NWS 500 for u: " + std::string(199, 'a') + "\u2026");
  // The body is trimmed, and a byte that is not valid UTF-8 is replaced by U+FFFD.
  EXPECT_EQ(nws_status_error(404, "u", " short \xFF"), "NWS 404 for u: short \uFFFD");
}

TEST(NwsClient, DecodeAndTransportErrorsNameTheUrl) {
  FakeNws fake;
  // The points reply is sound, so the error must name the forecast address, where decoding fails,
  // and not the first one requested.
  fake.serve(forecast({period("A", "Sunny", "null")}), kHourly);
  auto r = fetch_nws_ticker(options_for(fake), kNewYork, "ua", 14, 40.7128, -74.006);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NWS JSON decode failed for " + fake.origin() +
                           "/gridpoints/OKX/33,35/forecast: invalid type: null, expected i64");

  NwsClientOptions dead;
  dead.origin = "http://127.0.0.1:1";
  r = fetch_nws_ticker(dead, kNewYork, "ua", 14, 40.0, -74.5);
  ASSERT_FALSE(r.ok());
  // Coordinates are written without trailing zeros, so 40.0 appears in the path as "40".
  EXPECT_TRUE(r.error().starts_with("NWS request failed for http://127.0.0.1:1/points/40,-74.5: ")) << r.error();
  // The address is already in the prefix, so the transport's own message must not begin with it
  // again.
  EXPECT_EQ(r.error().find("http://127.0.0.1:1/points/40,-74.5: http"), std::string::npos) << r.error();
}

// The board dropping its weather ticker (a configuration change, the board closing) stops the
// request under way instead of waiting out a stalled service.
TEST(NwsClient, AStopEndsTheCallWithTheRequestCancelled) {
  FakeNws fake;
  fake.serve(forecast({period("A", "Sunny", "70")}), kHourly);
  fake.stall(std::chrono::seconds(60));
  NwsClientOptions options = options_for(fake);
  // Raised from the 4 s of options_for to match the stall, so that neither the timeout nor a late
  // reply can end the call before the stop does.
  options.total_timeout = std::chrono::seconds(60);
  std::stop_source stop;
  options.stop = stop.get_token();
  // Waits until the fake has logged the request, so the stop arrives during the transfer and not
  // before it begins.
  std::thread stopper([&] {
    while (fake.seen().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.request_stop();
  });
  auto r = fetch_nws_ticker(options, kNewYork, "ua", 14, 40.7128, -74.006);
  // The join must precede the assertions: a failed ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the program.
  stopper.join();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NWS request failed for " + fake.origin() + "/points/40.7128,-74.006: cancelled");
  // A single logged request shows that the stopped call did not go on to the forecast.
  EXPECT_EQ(fake.seen().size(), 1u);
}

TEST(NwsClient, Icons) {
  // When several words match, thunder goes before snow and snow before rain: "Thunderstorms And
  // Snow" gets the lightning sign and "Chance Rain And Snow" the snowflake. Letter case is
  // ignored, and a text without a known word, or an empty one, gets the default icon that "Hot"
  // has.
  const std::pair<const char*, const char*> cases[] = {
      {"Chance Rain And Snow", "\u2744"}, {"Slight Chance T-storms", "\u26A1"}, {"Partly Sunny", "\u2600"},
      {"Mostly Cloudy", "\u2601"},        {"Breezy", "\u224B"},                 {"Hot", "\u26C5"},
      {"Patchy FOG", "\u2261"},           {"Light Drizzle", "\u2614"},          {"", "\u26C5"},
      {"Thunderstorms And Snow", "\u26A1"}, {"Flurries", "\u2744"},               {"Fair", "\u2600"},
  };
  for (const auto& [text, icon] : cases) EXPECT_EQ(icon_for_forecast(text), icon) << text;
}

TEST(NwsRecords, Strictness) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: decodes
  };
  // Objects may carry unknown fields, and arrays are read by position at both levels but must have
  // the exact length. A repeated `properties` is reported as a duplicate even though its second
  // value lacks both fields.
  const Case points[] = {
      {R"({"properties":{"forecast":"a","forecastHourly":"b","x":1},"y":[1,{}]})", nullptr},
      {R"([["a","b"]])", nullptr},
      {R"({"properties":["a"]})", "invalid length 1, expected struct NwsPointsProperties with 2 elements"},
      {R"([])", "invalid length 0, expected struct NwsPoints with 1 element"},
      {R"({"properties":{"forecast":"a"}})", "missing field `forecastHourly` in struct NwsPointsProperties"},
      {R"({"properties":{"forecast":"a","forecast":"c","forecastHourly":"b"}})", "duplicate field `forecast`"},
      {R"({"properties":{"forecast":"a","forecastHourly":"b"},"properties":{}})", "duplicate field `properties`"},
      {R"("text")", "invalid type: string \"text\", expected struct NwsPoints"},
      {R"({"properties":{"forecast":5,"forecastHourly":"b"}})", "invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : points) {
    auto r = decode_nws_points(c.json);
    if (c.error) {
      ASSERT_FALSE(r.ok()) << c.json;
      EXPECT_EQ(r.error(), c.error);
    } else {
      EXPECT_TRUE(r.ok()) << c.json << ": " << r.error();
    }
  }
  // Duplicates in separate objects are fine.
  EXPECT_TRUE(decode_nws_hourly(R"({"properties":{"periods":[)"
                                R"({"temperature":1,"temperatureUnit":"F","shortForecast":"a"},)"
                                R"({"temperature":2,"temperatureUnit":"F","shortForecast":"b"}]}})")
                  .ok());
  // Here each period is an array of temperature, unit and short forecast. A fraction is refused,
  // not rounded.
  auto fractional = decode_nws_hourly(R"({"properties":{"periods":[[1.5,"F","a"]]}})");
  ASSERT_FALSE(fractional.ok());
  EXPECT_EQ(fractional.error(), "invalid type: floating point `1.5`, expected i64");
  // This number is 2^63, one more than the largest signed 64-bit integer, so it must fail and not
  // wrap round to a negative temperature.
  auto too_big = decode_nws_hourly(R"({"properties":{"periods":[[9223372036854775808,"F","a"]]}})");
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error(), "invalid value: integer `9223372036854775808`, expected i64");
  // The outer array is accepted as the forecast record with its one field given by position, so
  // the error names the inner struct that the 1 fails to match.
  auto forecast_type = decode_nws_forecast("[1]");
  ASSERT_FALSE(forecast_type.ok());
  EXPECT_EQ(forecast_type.error(), "invalid type: integer `1`, expected struct NwsForecastProperties");
  EXPECT_FALSE(decode_nws_forecast("{").ok());
  EXPECT_FALSE(decode_nws_forecast(std::string(200, '[') + std::string(200, ']')).ok());
}

}  // namespace
}  // namespace kavlon::weather
