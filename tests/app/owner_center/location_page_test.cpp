#include <gtest/gtest.h>

#include <thread>

#include "app/owner_center/jobs.h"
#include "app/owner_center/zip_lookup.h"
#include "fake_zip_service.h"
#include "owner_test_support.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "text/visual.h"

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

// The zones a fixture folder offers, as zone1970.tab lists them.
void write_zone_table(const std::filesystem::path& folder,
                      std::string_view rows =
                          "# tzdb timezone descriptions\n"
                          "GB,GG,IM,JE\t+513030-0000731\tEurope/London\n"
                          "IL\t+314650+0351326\tAsia/Jerusalem\n"
                          "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                          "US\t+415100-0873900\tAmerica/Chicago\tCentral (most areas)\n") {
  kavlon::test::write_file(folder / "zone1970.tab", std::string(rows));
}

// The Location page of a shul in Jerusalem whose zone is left empty, with five zones on offer in
// `dir`: three near the place, two far.
ConfigUi jerusalem_without_a_zone(const kavlon::test::TempFolder& dir) {
  write_zone_table(dir.path(),
                   "EG\t+3003+03115\tAfrica/Cairo\n"
                   "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                   "JO\t+3157+03556\tAsia/Amman\n"
                   "IL\t+314650+0351326\tAsia/Jerusalem\n"
                   "GB,GG,IM,JE\t+513030-0000731\tEurope/London\n");
  config::AppConfig applied = applied_config();
  applied.location.latitude = 31.7683;
  applied.location.longitude = 35.2137;
  applied.timezone.reset();
  ConfigUi s = location_page(applied, dir / "config.toml");
  s.zone_folder = dir.path();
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
  EXPECT_EQ(s.zip_status, kZipNotFoundText);
  EXPECT_TRUE(h.shows_wrapped(std::string(kZipNotFoundText)));
  EXPECT_EQ(s.working_config.location, before);
  EXPECT_TRUE(h.owner().find("find_location").enabled);
  // The coordinates unfold: they are the way on without a lookup.
  EXPECT_EQ(h.owner().find("Precise coordinates").value, "on");
  EXPECT_EQ(h.owner().find("latitude").value, "40.7128");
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

// The entries the open zone drop-down lists.
std::vector<std::string> listed_zones(OwnerHarness& h) {
  std::vector<std::string> out;
  for (const gui::WidgetItem& w : h.record().widgets) {
    if (w.kind == gui::WidgetItem::Kind::choice && w.in_popup) out.push_back(w.label);
  }
  return out;
}

TEST(LocationPage, TheTimeZoneIsChosenFromTheSystemsZonesNarrowedByWhatIsTyped) {
  kavlon::test::TempFolder dir;
  write_zone_table(dir.path());
  ConfigUi s = location_page(applied_config(), dir / "config.toml");
  s.zone_folder = dir.path();
  OwnerHarness h(s);
  // On the page itself, not folded away.
  EXPECT_EQ(h.owner().find("timezone").value, "America/New_York");

  // The whole list while the field holds a zone of it: the place's zone (New York's) first,
  // then the others in name order.
  h.owner().click("timezone_choice");
  EXPECT_EQ(listed_zones(h), (std::vector<std::string>{"America/New_York \u2014 Eastern (most areas)",
                                                       "America/Chicago \u2014 Central (most areas)",
                                                       "Asia/Jerusalem", "Europe/London"}));
  h.owner().click("timezone_choice");  // closes the list again
  EXPECT_TRUE(listed_zones(h).empty());

  // Typing narrows it, in any letter case, "_" read as a blank.
  h.owner().click("##timezone");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("new york");
  h.owner().click("timezone_choice");
  EXPECT_EQ(listed_zones(h), std::vector<std::string>{"America/New_York \u2014 Eastern (most areas)"});
  h.owner().click("timezone_choice");
  h.owner().click("##timezone");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("CENTRAL");
  h.owner().choose("timezone_choice", "America/Chicago \u2014 Central (most areas)");
  EXPECT_EQ(s.timezone_input, "America/Chicago");

  // Emptied, it means this computer's zone, and the saved file names none.
  h.owner().click("##timezone");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().press(gui::Key::del);
  EXPECT_EQ(s.timezone_input, "");
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  EXPECT_EQ(h.saved->timezone, std::nullopt);
}

// The reported case: the default place with UTC. The warning stands at the zone field, in
// English and Hebrew, the page button counts it, and it does not stop a save.
TEST(LocationPage, AZoneThatDoesNotFitThePlaceIsNamedAtItsFieldButSaves) {
  kavlon::test::TempFolder dir;
  config::AppConfig applied = applied_config();
  applied.location = config::LocationConfig{};  // New York, NY
  ConfigUi s = location_page(applied, dir / "config.toml");
  s.timezone_input = "UTC";
  OwnerHarness h(s);
  h.owner().step(2);
  EXPECT_TRUE(h.shows_wrapped("The time zone UTC does not fit the location 40.7128, -74.006: times would be wrong."));
  EXPECT_EQ(h.owner().find("Location").label, "Location (1)");
  EXPECT_EQ(h.owner().find("Advanced").label, "Advanced (1)");
  EXPECT_EQ(h.owner().find("warning_count").label, "1 warning(s)");
  // The Hebrew line beneath, as it is drawn.
  EXPECT_TRUE(h.shows(text::visual("אזור הזמן UTC אינו מתאים למיקום 40.7128 צפון, 74.006 מערב: הזמנים יהיו שגויים.")));
  ASSERT_TRUE(h.owner().find("SAVE & APPLY").enabled);

  // The list of problems names it and leads to its page.
  s.page = static_cast<int>(OwnerPageId::home);
  h.owner().click("warning_count");
  h.owner().click("Show on Location page");
  EXPECT_EQ(s.page, static_cast<int>(OwnerPageId::location));

  s.timezone_input = "America/New_York";
  s.note_edit();
  h.owner().step(2);
  EXPECT_EQ(h.owner().find("Location").label, "Location");
  EXPECT_EQ(h.owner().find_if_any("warning_count"), nullptr);
}

// In Jerusalem on a computer set to UTC, the zone left empty: the list opens with the place's
// zone and its neighbours nearest first, and the nearest is one tap away, where it used to be
// some twenty swipes down the list.
TEST(LocationPage, TheZonesNearThePlaceComeFirstAndTheNearestIsOneTapAway) {
  kavlon::test::ScopedTz utc("UTC");
  kavlon::test::TempFolder dir;
  ConfigUi s = jerusalem_without_a_zone(dir);
  OwnerHarness h(s);
  h.owner().click("timezone_choice");
  EXPECT_EQ(listed_zones(h), (std::vector<std::string>{"Asia/Jerusalem", "Asia/Amman", "Africa/Cairo",
                                                       "America/New_York \u2014 Eastern (most areas)",
                                                       "Europe/London"}));
  h.owner().click("timezone_choice");
  EXPECT_TRUE(h.shows_wrapped("This computer's time zone UTC does not fit the location 31.7683, 35.2137: times would "
                              "be wrong. Choose the place's time zone, such as Asia/Jerusalem."));
  h.owner().click("use_nearest_zone");
  EXPECT_EQ(s.timezone_input, "Asia/Jerusalem");
  EXPECT_EQ(h.owner().find_if_any("warning_count"), nullptr);
  EXPECT_EQ(h.owner().find_if_any("use_nearest_zone"), nullptr);
}

// The open list sets the place's own zones apart from the alphabetical rest, and the closed
// drop-down reads the zone chosen, as the field does.
TEST(LocationPage, TheZoneListSetsTheNearZonesApartAndTheDropDownReadsTheChoice) {
  kavlon::test::ScopedTz utc("UTC");
  kavlon::test::TempFolder dir;
  ConfigUi s = jerusalem_without_a_zone(dir);
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find("timezone_choice").value, "Choose a time zone...");
  h.owner().click("timezone_choice");
  std::vector<gui::Rect> rows;
  for (const gui::WidgetItem& w : h.record().widgets) {
    if (w.kind == gui::WidgetItem::Kind::choice && w.in_popup) rows.push_back(w.rect);
  }
  ASSERT_EQ(rows.size(), 5u);  // Jerusalem, Amman, Cairo near; New York, London
  const float step = rows[1].min.y - rows[0].min.y;
  EXPECT_EQ(rows[2].min.y - rows[1].min.y, step);
  EXPECT_GT(rows[3].min.y - rows[2].min.y, step) << "Cairo and New York are not set apart";
  EXPECT_EQ(rows[4].min.y - rows[3].min.y, step);
  h.owner().click("timezone_choice");  // closes the list again

  h.owner().choose("timezone_choice", "Asia/Amman");
  EXPECT_EQ(s.timezone_input, "Asia/Amman");
  EXPECT_EQ(h.owner().find("timezone_choice").value, "Asia/Amman");
  // Typed, as well as chosen.
  h.owner().click("##timezone");
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("Europe/London");
  h.owner().step(2);
  EXPECT_EQ(h.owner().find("timezone_choice").value, "Europe/London");
}

// From the keyboard, "Use Asia/Jerusalem" (beside the drop-down) goes with its press and hands
// the focus on to what followed it, not to the top of the window; Shift+Tab goes back to the
// drop-down.
TEST(LocationPage, TheZonesAnswerFromTheKeyboardHandsTheFocusOn) {
  kavlon::test::ScopedTz utc("UTC");
  config::AppConfig applied = applied_config();
  applied.location.latitude = 31.7683;
  applied.location.longitude = 35.2137;
  applied.timezone.reset();
  ConfigUi s = location_page(applied, "/x/config.toml");
  OwnerHarness h(s);
  gui::Driver& owner = h.owner();
  const auto focused = [&] { return owner.focused() != nullptr ? owner.focused()->id : std::string("none"); };
  for (int i = 0; i < 80 && focused() != "Use Asia/Jerusalem###use_nearest_zone"; ++i) owner.press(gui::Key::tab);
  ASSERT_EQ(focused(), "Use Asia/Jerusalem###use_nearest_zone");
  owner.press(gui::Key::enter);
  EXPECT_EQ(s.timezone_input, "Asia/Jerusalem");
  EXPECT_EQ(focused(), "Show weather in the ticker");
  owner.press(gui::Key::tab, {.shift = true});
  EXPECT_EQ(focused(), "##timezone_choice");
}

// The coordinates' boxes are as wide as their page asks at every size, so the whole value
// shows: the Location page's grid used to start them narrow and keep them so ("40.66" for
// 40.669, "-118.3"). The Advanced page's Location section draws them in rows of its own.
TEST(LocationPage, TheCoordinateBoxesShowTheWholeValue) {
  struct Page {
    OwnerPageId page;
    const char* section;
    std::initializer_list<std::string_view> scope;
    float box;
  };
  const Page pages[] = {{OwnerPageId::location, "Precise coordinates", {}, 220},
                        {OwnerPageId::advanced, "Location", {"Advanced"}, 200}};
  for (const gui::Vec2 screen : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}, gui::Vec2{3840, 2160}}) {
    for (const Page& p : pages) {
      SCOPED_TRACE(std::to_string(screen.x) + " " + p.section);
      config::AppConfig applied = applied_config();
      applied.location.latitude = 40.669;
      applied.location.longitude = -118.2437;
      ConfigUi s = location_page(applied, "/x/config.toml");
      s.page = static_cast<int>(p.page);
      OwnerHarness h(s, screen);
      h.owner().click(p.section, p.scope);
      h.owner().step(3);
      EXPECT_EQ(h.owner().find("latitude").value, "40.6690");
      EXPECT_EQ(h.owner().find("longitude").value, "-118.2437");
      for (const char* box : {"latitude", "longitude", "elevation"}) {
        EXPECT_GE(h.owner().find(box).rect.width(), p.box - 1) << box;
      }
    }
  }
}

}  // namespace
}  // namespace kavlon::owner
