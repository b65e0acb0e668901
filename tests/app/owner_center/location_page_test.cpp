#include <gtest/gtest.h>

#include <thread>

#include "app/owner_center/jobs.h"
#include "fake_zip_service.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

constexpr const char* kSpringfield =
    R"({"places":[{"place name":"Springfield","state abbreviation":"IL","latitude":"39.78","longitude":"-89.65"}]})";

ConfigUi location_page(const config::AppConfig& applied, const std::filesystem::path& path) {
  ConfigUi s = open_owner_center(applied, path);
  s.page = static_cast<int>(OwnerPageId::location);
  return s;
}

// Polls the state's jobs as the frame loop does, frame by frame, until the lookup is over.
void run_until_looked_up(ConfigUi& s, OwnerHarness& h) {
  for (int i = 0; i < 2000 && s.zip_lookup_rx.active(); ++i) {
    poll_owner_jobs(s);
    h.owner().step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  h.owner().step(2);
}

TEST(LocationPage, FindLocationFillsPlaceAndCoordinatesFromTheZip) {
  test::FakeZipService fake;
  fake.reply(200, kSpringfield);
  fake.stall(std::chrono::milliseconds(300));
  config::AppConfig applied = applied_config();
  applied.location.elevation_meters = 230;
  applied.location.israel = false;
  ConfigUi s = location_page(applied, "/x/config.toml");
  s.zip_lookup_service = fake.service();
  OwnerHarness h(s);

  h.owner().click("##zip");
  h.owner().type("11213-4567");
  h.owner().click("Find location");
  // Running: the button waits and says so, the entry stays as typed.
  EXPECT_TRUE(s.zip_lookup_rx.active());
  EXPECT_EQ(s.zip_status, "Looking up ZIP...");
  EXPECT_TRUE(h.shows("Looking up ZIP..."));
  const gui::WidgetItem& waiting = h.owner().find("find_location");
  EXPECT_EQ(waiting.label, "Looking up...");
  EXPECT_FALSE(waiting.enabled);
  EXPECT_EQ(s.working_config.location.zip_code, "11213-4567");

  run_until_looked_up(s, h);
  const config::LocationConfig& loc = s.working_config.location;
  EXPECT_EQ(s.zip_status, "Updated location from ZIP 11213");
  EXPECT_TRUE(h.shows("Updated location from ZIP 11213"));
  EXPECT_EQ(loc.zip_code, "11213");
  EXPECT_EQ(loc.name, "Springfield, IL 11213");
  EXPECT_DOUBLE_EQ(loc.latitude, 39.78);
  EXPECT_DOUBLE_EQ(loc.longitude, -89.65);
  EXPECT_EQ(loc.elevation_meters, 230);  // never touched by a lookup
  EXPECT_EQ(h.owner().find("find_location").label, "Find location");
  EXPECT_TRUE(h.owner().find("find_location").enabled);
  EXPECT_EQ(h.owner().find("location_name").value, "Springfield, IL 11213");
  ASSERT_EQ(fake.seen().size(), 1u);
  EXPECT_EQ(fake.seen().front().path, "/us/11213");
}

TEST(LocationPage, AnEntryWithoutFiveDigitsStartsNothing) {
  for (const char* entry : {"1121", "ABCDE"}) {
    ConfigUi s = location_page(applied_config(), "/x/config.toml");
    OwnerHarness h(s);
    h.owner().click("##zip");
    h.owner().type(entry);
    h.owner().click("Find location");
    EXPECT_EQ(s.zip_status, "Enter a valid 5-digit US ZIP code.") << entry;
    EXPECT_TRUE(h.shows("Enter a valid 5-digit US ZIP code.")) << entry;
    EXPECT_FALSE(s.zip_lookup_rx.active()) << entry;
    EXPECT_FALSE(s.zip_lookup_rx) << entry;
  }
}

TEST(LocationPage, AFailedLookupLeavesTheLocationAndFreesTheButton) {
  test::FakeZipService fake;
  fake.reply(200, R"({"places":[]})");
  ConfigUi s = location_page(applied_config(), "/x/config.toml");
  s.zip_lookup_service = fake.service();
  s.working_config.location.zip_code = "11213";
  OwnerHarness h(s);
  const config::LocationConfig before = s.working_config.location;
  h.owner().click("Find location");
  run_until_looked_up(s, h);
  EXPECT_EQ(s.zip_status, "ZIP lookup failed: unexpected response: empty places[]");
  EXPECT_EQ(s.working_config.location, before);
  EXPECT_TRUE(h.owner().find("find_location").enabled);
}

TEST(LocationPage, WeatherFieldsShowWhileWeatherIsOnWithTheirRanges) {
  config::AppConfig applied = applied_config();
  applied.weather.enabled = false;
  applied.weather.user_agent = "Kavlon/0.1 (set contact in config.toml)";
  applied.weather.refresh_minutes = 1;
  applied.weather.max_periods = 50;
  ConfigUi s = location_page(applied, "/x/config.toml");
  OwnerHarness h(s);
  constexpr const char* kHint = "Weather requires operator contact information in Advanced settings.";
  EXPECT_EQ(h.owner().find_if_any("refresh_minutes"), nullptr);
  EXPECT_FALSE(h.shows_wrapped(kHint));
  EXPECT_EQ(s.working_config.weather.refresh_minutes, 1u);  // hidden fields change nothing

  h.owner().click("Show weather in the ticker");
  EXPECT_TRUE(s.working_config.weather.enabled);
  EXPECT_TRUE(h.shows_wrapped(kHint));
  // Drawn values are pulled into 5-240 and 2-20 at once.
  EXPECT_EQ(s.working_config.weather.refresh_minutes, 5u);
  EXPECT_EQ(s.working_config.weather.max_periods, 20u);
  EXPECT_EQ(h.owner().find("refresh_minutes").value, "5 minutes");
  EXPECT_EQ(h.owner().find("max_periods").value, "20 periods");

  s.working_config.weather.user_agent = "Shul board (gabbai@example.org)";
  h.owner().step(2);
  EXPECT_FALSE(h.shows_wrapped(kHint));
}

TEST(LocationPage, PreciseSectionEditsTheTimeZoneField) {
  kavlon::test::TempFolder dir;
  ConfigUi s = location_page(applied_config(), dir / "config.toml");
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find_if_any("timezone"), nullptr);  // closed until opened
  h.owner().click("Precise coordinates and timezone");
  EXPECT_EQ(h.owner().find("latitude").value, "40.7128");
  EXPECT_EQ(h.owner().find("timezone").value, "America/New_York");
  h.owner().click("##timezone");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().press(gui::Key::del);
  EXPECT_EQ(s.timezone_input, "");
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  EXPECT_EQ(h.saved->timezone, std::nullopt);
}

}  // namespace
}  // namespace kavlon::owner
