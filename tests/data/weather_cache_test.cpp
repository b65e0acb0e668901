// The weather step of the display data engine against the fake service: the forecast reaches
// the ticker and the cache file, a restarted board shows it at once, and a stalled service
// never holds up the per-second build.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "data/weather_ticker.h"
#include "support/temp_folder.h"
#include "weather/fake_nws.h"
#include "weather/nws_client.h"

namespace kavlon::data {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using weather::testing_support::FakeNws;

const std::string kForecast =
    R"({"properties":{"updateTime":"2026-07-04T16:30:00+00:00","periods":[)"
    R"({"name":"This Afternoon","shortForecast":"Mostly Sunny","temperature":88,"temperatureUnit":"F",)"
    R"("detailedForecast":"Mostly sunny, with a high near 88."},)"
    R"({"name":"Tonight","shortForecast":"Showers Likely","temperature":70,"temperatureUnit":"F",)"
    R"("detailedForecast":"Showers likely after 2am."}]}})";
const std::string kHourly =
    R"({"properties":{"periods":[{"temperature":86,"temperatureUnit":"F","shortForecast":"Sunny"}]}})";
// Built from both replies: the update time in the configured zone (16:30 UTC less four hours is
// 12:30 PM), the current conditions from kHourly, then each period with its detailed forecast, not
// the short one.
const std::string kExpected =
    "Weather updated: Jul 4, 2026, 12:30 PM -04:00 | \u2600 86°F Sunny | "
    "\u2600 This Afternoon: Mostly sunny, with a high near 88. | \u2614 Tonight: Showers likely after 2am.";

// Adapts the NWS client to the ticker's fetch callback. The options are captured by value, so the
// callback may outlive this function, but the fake has to be running whenever it is called.
WeatherFetch through(const FakeNws& fake) {
  weather::NwsClientOptions options;
  options.origin = fake.origin();
  options.connect_timeout = seconds(2);
  options.total_timeout = seconds(4);
  // Mutable because each call stores the request's stop token in the captured options; through it
  // a dropped ticker cancels a request under way.
  return [options](const WeatherFetchRequest& r) mutable {
    options.stop = r.stop;
    return weather::fetch_nws_ticker(options, r.zone, r.user_agent, r.max_periods, r.latitude, r.longitude);
  };
}

config::AppConfig weather_on() {
  config::AppConfig c;
  c.weather.enabled = true;
  c.timezone = "America/New_York";
  return c;
}

// Ticks until the fetch has delivered, since its result is taken over inside tick. The bound of
// 800 waits of 10 ms, about 8 s, exceeds the client's total timeout of 4 s. `now` stands still, so
// no further fetch falls due meanwhile.
std::string settle(WeatherTicker& w, UtcInstant now, const config::AppConfig& c) {
  std::string out = w.tick(now, "cfg", c);
  for (int i = 0; i < 800 && w.in_flight(); ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    out = w.tick(now, "cfg", c);
  }
  EXPECT_FALSE(w.in_flight());
  return out;
}

TEST(WeatherCache, ForecastSurvivesARestartAndAStalledService) {
  const test::TempFolder temp;
  const fs::path& dir = temp.path();
  const auto now = sys_days{year{2026} / July / 4} + hours{17};
  const auto c = weather_on();
  {
    // Declared before the ticker and so destroyed after it: the service is there for as long as
    // the ticker may call it.
    FakeNws fake;
    fake.serve(kForecast, kHourly);
    WeatherTicker first(dir, through(fake));
    // This call only starts the fetch; with no cache file yet, the fallback text is shown.
    EXPECT_EQ(first.tick(now, "cfg", c), "Weather temporarily unavailable");
    EXPECT_EQ(settle(first, now, c), kExpected);
  }
  EXPECT_EQ(test::read_file(dir / ".weather-cache.txt"), kExpected);

  FakeNws stalled;
  stalled.serve(kForecast, kHourly);
  stalled.stall(seconds(3));
  {
    WeatherTicker restarted(dir, through(stalled));
    // Shown from the cache at once; every call returns while the service has not answered.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(restarted.tick(now + seconds(s), "cfg", c), kExpected);
    // Gives the loop above its meaning: had the fetch already ended, quick returns would prove
    // nothing.
    EXPECT_TRUE(restarted.in_flight());
  }  // dropped with the request still stalled: it is cancelled and waited for
  EXPECT_EQ(test::read_file(dir / ".weather-cache.txt"), kExpected);
}

TEST(WeatherCache, StatusErrorIsLoggedAndTheLastTextStays) {
  const test::TempFolder temp;
  const fs::path& dir = temp.path();
  test::write_file(dir / ".weather-cache.txt", "Old forecast\n");
  FakeNws fake;
  // weather_on sets no location, so the path holds the default coordinates of the configuration.
  fake.set("/points/40.7128,-74.006", {500, "upstream\r\nbroken"});
  WeatherTicker w(dir, through(fake));
  testing::internal::CaptureStdout();
  // The newline at the end of the cache file is trimmed on loading.
  EXPECT_EQ(settle(w, sys_days{year{2026} / July / 4} + hours{17}, weather_on()), "Old forecast");
  std::string out = testing::internal::GetCapturedStdout();
  // The line breaks in the reply's body are logged as escapes, which keeps the failure on one log
  // line.
  EXPECT_NE(out.find("weather fetch failed: NWS 500 for " + fake.origin() + "/points/40.7128,-74.006: upstream\\r\\nbroken"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace kavlon::data
