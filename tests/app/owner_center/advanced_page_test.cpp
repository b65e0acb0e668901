/*
 * Drives the Owner Center's Advanced page as an owner would, by clicks, typing and picks, and
 * reads the outcome back from the state. Each test builds a ConfigUi from an applied
 * configuration, selects the page by its number, and hands the state to an OwnerHarness that works
 * on that same object. What the controls do therefore shows in `working_config`, while the drawn
 * widgets, badge and status lines are read through the harness. Replacements for the ZIP service,
 * the file picker and the asset listings must be put into the state before the click that uses
 * them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fake_zip_service.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using kavlon::test::TempFolder;
using test::applied_config;
using test::remove_row;
using test::type_into;
using test::open_owner_center;
using test::OwnerHarness;

// The order counts as much as the wording: the first test compares this list with the drawn
// sections as whole vectors, so a section that is moved, added or renamed on the page must change
// here too.
constexpr const char* kSections[] = {
    "Backup & transfer", "Testing (not saved)", "Location", "Zmanim", "Tefillos (Times)",
    "Shiurim (Times)", "UI", "Alerts", "Experimental", "Content (Panels)",
    "Overrides", "Datasets (Offline Content)", "Weather (NWS)", "Branding", "Other"};

// Keeps the order in which the frame recorded its widgets and skips those that are not sections,
// so the result can be compared with kSections directly.
std::vector<std::string> section_titles(const gui::FrameRecord& r) {
  std::vector<std::string> out;
  for (const gui::WidgetItem& w : r.widgets) {
    if (w.kind == gui::WidgetItem::Kind::section) out.push_back(w.label);
  }
  return out;
}

// A closed section reports the value "off" and an open one "on". The Lookup button belongs to the
// Location section, so its absence at first shows that a closed section draws none of its
// controls.
TEST(AdvancedPage, FifteenClosedSectionsThatOpenIndependently) {
  TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  s.page = static_cast<int>(OwnerPageId::advanced);
  OwnerHarness h(s);
  EXPECT_EQ(section_titles(h.record()), std::vector<std::string>(std::begin(kSections), std::end(kSections)));
  for (const char* title : kSections) EXPECT_EQ(h.owner().find(title, {"Advanced"}).value, "off") << title;
  EXPECT_FALSE(h.owner().find_if_any("Lookup"));

  // The page navigation has a "Location" button as well, so the section is looked up within
  // "Advanced". "Alerts" is clicked without that scope. Opening the second section must leave the
  // first open, which is why both are checked afterwards.
  h.owner().click("Location", {"Advanced"});
  h.owner().click("Alerts");
  EXPECT_EQ(h.owner().find("Location", {"Advanced"}).value, "on");
  EXPECT_EQ(h.owner().find("Alerts").value, "on");
  EXPECT_TRUE(h.owner().find_if_any("Lookup"));
  EXPECT_TRUE(h.owner().find_if_any("Sound enabled"));
  EXPECT_EQ(s.working_config, compute_editing_form(applied_config()));  // opening changes nothing in range
}

// Each number keeps this page's own range: a stored value outside it is pulled in as soon as its
// section is drawn, and the badge then shows the change.
TEST(AdvancedPage, NumbersArePulledIntoThisPagesRanges) {
  // One number to test: `store` puts the out-of-range value into the applied configuration, and
  // `pulled` tells whether the working copy now holds the nearer end of the page's range.
  struct Case {
    const char* section;
    std::function<void(config::AppConfig&)> store;  // a valid value outside the page's range
    std::function<bool(const config::AppConfig&)> pulled;
  };
  const Case cases[] = {
      {"Weather (NWS)", [](auto& c) { c.weather.max_periods = 30; }, [](auto& c) { return c.weather.max_periods == 20; }},
      {"Weather (NWS)", [](auto& c) { c.weather.refresh_minutes = 600; },
       [](auto& c) { return c.weather.refresh_minutes == 240; }},
      {"Alerts", [](auto& c) { c.alerts.sof_zman_ksh_sound_seconds = 300; },
       [](auto& c) { return c.alerts.sof_zman_ksh_sound_seconds == 120; }},
      {"Location", [](auto& c) { c.location.elevation_meters = -600; },
       [](auto& c) { return c.location.elevation_meters == -500; }},
      {"Experimental", [](auto& c) { c.experimental.native_inline_fps = 60; },
       [](auto& c) { return c.experimental.native_inline_fps == 30; }},
      {"Experimental", [](auto& c) { c.experimental.native_inline_jpeg_quality = 40; },
       [](auto& c) { return c.experimental.native_inline_jpeg_quality == 31; }},
      {"Experimental", [](auto& c) { c.experimental.native_inline_queue = 0; },
       [](auto& c) { return c.experimental.native_inline_queue == 1; }},
      {"Experimental", [](auto& c) { c.experimental.native_inline_repaint_ms = 1000; },
       [](auto& c) { return c.experimental.native_inline_repaint_ms == 500; }},
      {"Branding", [](auto& c) { c.branding.logo_height = 100; }, [](auto& c) { return c.branding.logo_height == 64; }},
      {"Branding", [](auto& c) { c.branding.background_opacity = 1.5f; },
       [](auto& c) { return c.branding.background_opacity == 1.0f; }},
      {"UI", [](auto& c) { c.ui.scroll_speed_multiplier = 0.05f; },
       [](auto& c) { return c.ui.scroll_speed_multiplier == 0.1f; }},
  };
  // Each case gets its own folder, configuration and state, so a value pulled in by one cannot
  // change the badge of the next. Traced for the first: max_periods is stored as 30, is still 30
  // while "Weather (NWS)" is closed, and becomes 20 once the click opens it.
  for (const Case& c : cases) {
    TempFolder dir;
    config::AppConfig applied = applied_config();
    c.store(applied);
    ConfigUi s = open_owner_center(applied, dir / "config.toml");
    s.page = static_cast<int>(OwnerPageId::advanced);
    OwnerHarness h(s);
    // The page is already selected here but the section is closed, so this pins that the value
    // changes through opening the section and not through opening the Owner Center.
    EXPECT_FALSE(c.pulled(s.working_config)) << c.section;
    // The badge is compared only for a stored configuration that passes validation. With
    // validation errors the check is about the number alone, since SAVED is not expected of such a
    // configuration to begin with.
    const bool valid_before = applied.validation_errors().empty();
    if (valid_before) {
      EXPECT_TRUE(h.shows("SAVED")) << c.section;
    }
    h.owner().click(c.section, {"Advanced"});
    EXPECT_TRUE(c.pulled(s.working_config)) << c.section;
    if (valid_before) {
      EXPECT_TRUE(h.shows("UNSAVED")) << c.section;
    }
  }
}

TEST(AdvancedPage, ScrollSpeedGoesToThreeHereAndTypingStopsAtTheEnds) {
  TempFolder dir;
  config::AppConfig applied = applied_config();
  applied.ui.scroll_speed_multiplier = 2.5f;  // above the Appearance page's end, within this one's
  applied.weather.max_periods = 18;
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  s.page = static_cast<int>(OwnerPageId::advanced);
  OwnerHarness h(s);
  h.owner().click("UI");
  // 2.5 lies within this page's 0.1 to 3.0, so opening the section leaves it alone and the badge
  // stays at SAVED.
  EXPECT_EQ(s.working_config.ui.scroll_speed_multiplier, 2.5f);
  EXPECT_TRUE(h.shows("SAVED"));
  // Typed numbers are limited like stored ones: 9 ends as 3.0 here, and below 99 ends as 20 and 0
  // as 2, the two ends for the weather periods.
  type_into(h.owner(), "##scroll_speed", "9");
  EXPECT_EQ(s.working_config.ui.scroll_speed_multiplier, 3.0f);
  h.owner().click("Weather (NWS)");
  type_into(h.owner(), "##max_periods", "99");
  EXPECT_EQ(s.working_config.weather.max_periods, 20u);
  type_into(h.owner(), "##max_periods", "0");
  EXPECT_EQ(s.working_config.weather.max_periods, 2u);
}

TEST(AdvancedPage, LookupTakesTheFirstFiveDigitsAndSaysSoWhenThereAreNone) {
  test::FakeZipService fake;
  // The delayed answer keeps the lookup running while the test checks the disabled button and the
  // status line. With an immediate answer those checks would race with the result.
  fake.stall(std::chrono::milliseconds(400));
  TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  s.zip_lookup_service = fake.service();
  s.page = static_cast<int>(OwnerPageId::advanced);
  OwnerHarness h(s);
  h.owner().click("Location", {"Advanced"});
  // "1121" has only four digits and "ABCDE" none. Both must be refused before a job starts, so the
  // status asks for a ZIP and no receiver is stored.
  for (const char* entry : {"1121", "ABCDE"}) {
    s.working_config.location.zip_code = entry;
    h.owner().click("Lookup");
    EXPECT_EQ(s.zip_status, "Enter a 5-digit US ZIP (e.g. 11213)") << entry;
    EXPECT_FALSE(s.zip_lookup_rx) << entry;
  }
  // The first five digits of a ZIP+4 entry are what is sent: "11213-4567" is requested as
  // /us/11213, while the field keeps the text as the owner typed it.
  s.working_config.location.zip_code = "11213-4567";
  h.owner().click("Lookup");
  EXPECT_TRUE(s.zip_lookup_rx);
  EXPECT_EQ(s.zip_status, "Looking up ZIP...");
  EXPECT_FALSE(h.owner().find("Lookup").enabled);
  EXPECT_TRUE(h.shows("Looking up ZIP..."));
  EXPECT_EQ(s.working_config.location.zip_code, "11213-4567");  // left as typed
  // Stops the test here if no lookup was started, because the next line waits on this receiver.
  ASSERT_TRUE(s.zip_lookup_rx);
  EXPECT_TRUE(test::wait_for_message(s.zip_lookup_rx));
  // One request in total also proves that the two refused entries did not reach the service.
  ASSERT_EQ(fake.seen().size(), 1u);
  EXPECT_EQ(fake.seen().front().path, "/us/11213");
}

TEST(AdvancedPage, TimeListsAndClassesAddAndRemoveOneRowAtATime) {
  TempFolder dir;
  config::AppConfig applied = applied_config();
  // Mincha starts empty and Maariv with three times, so adding is tested on an empty list and
  // removing on a middle row.
  applied.services.mincha.clear();
  applied.services.maariv = {"18:00", "19:00", "20:00"};
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  s.page = static_cast<int>(OwnerPageId::advanced);
  OwnerHarness h(s);
  h.owner().click("Tefillos (Times)");
  h.owner().click("Add time", {"svc_mincha"});
  EXPECT_EQ(s.working_config.services.mincha, std::vector<std::string>{"00:00"});
  // Rows are addressed by their index within the list's own scope. Removing row 1 of 18:00, 19:00,
  // 20:00 must leave 18:00 and 20:00 in that order.
  remove_row(h.owner(), "Remove", {"svc_maariv", "1"});
  EXPECT_EQ(s.working_config.services.maariv, (std::vector<std::string>{"18:00", "20:00"}));
  h.owner().click("Add automatic rule");  // the rules' editor under the fixed times
  EXPECT_EQ(s.working_config.services.rules, std::vector<config::ServiceRule>{config::ServiceRule{}});

  h.owner().click("Shiurim (Times)");
  // Counted before the click, so the test holds for whatever number of classes the shared
  // configuration starts with.
  const std::size_t classes = s.working_config.classes.items.size();
  h.owner().click("Add shiur");
  ASSERT_EQ(s.working_config.classes.items.size(), classes + 1);
  EXPECT_EQ(s.working_config.classes.items.back(), (config::ClassItem{"00:00", "שיעור"}));
  // With row 0 gone the former second class must come first. This reads
  // `applied.classes.items[1]`, so applied_config() has to supply at least two classes.
  remove_row(h.owner(), "Remove", {"classes_editor", "0"});
  EXPECT_EQ(s.working_config.classes.items.front(), applied.classes.items[1]);
}

TEST(AdvancedPage, BrandingPicturesComeFromThePickerAndAnEmptiedFieldStoresNoKey) {
  TempFolder dir;
  kavlon::test::write_file(dir / "assets/logos/crest.png", "x");
  kavlon::test::write_file(dir / "fonts/Frank.otf", "x");
  // The asset folders are named by relative paths such as assets/logos, so the process has to work
  // inside the temporary folder for the list to find crest.png.
  kavlon::test::ScopedWorkingFolder cwd(dir.path());
  config::AppConfig applied = applied_config();
  applied.branding.background_image = "assets/backgrounds/old.jpg";
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  // Both listings answer immediately, so their results are there within the few frames the harness
  // draws and no waiting is needed.
  s.file_picker = test::picker_listing_at_once();
  s.asset_listings = test::asset_listings_at_once();
  s.page = static_cast<int>(OwnerPageId::advanced);
  OwnerHarness h(s);
  h.owner().click("Branding");
  // No backgrounds folder: the tip instead of a list; the logos folder has one.
  EXPECT_TRUE(h.shows("Tip: put images in assets/backgrounds/ to pick them from a list."));
  // A picture taken from the assets list is stored by its relative path. The same file chosen
  // through the picker further down is stored by its full path.
  h.owner().choose("##logo_assets", "crest.png");
  EXPECT_EQ(s.working_config.branding.logo_image, "assets/logos/crest.png");

  // Choose image, then cancel: nothing changes.
  h.owner().click("Choose image", {"background"});
  EXPECT_TRUE(s.file_picker.is_open());
  // With the picker open, Escape ends the pick and not the Owner Center: the test goes on using
  // the page, and the earlier background path is still there.
  s.escape();
  h.owner().step(2);
  EXPECT_EQ(s.working_config.branding.background_image, "assets/backgrounds/old.jpg");

  h.owner().click("##path", {"background"});
  // Select all, then one backspace, empties the field in a single edit. The setting must then hold
  // no value at all, which differs from holding an empty string.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().press(gui::Key::backspace);
  h.owner().step(2);
  EXPECT_FALSE(s.working_config.branding.background_image);
  h.owner().click("Clear", {"logo"});
  EXPECT_FALSE(s.working_config.branding.logo_image);
  h.owner().click("Choose image", {"logo"});
  test::choose_in_picker(h.owner(), dir / "assets/logos/crest.png");
  h.owner().step(2);
  EXPECT_EQ(s.working_config.branding.logo_image, (dir / "assets/logos/crest.png").string());

  // The font file row shows for a custom font only, and takes a font from the picker.
  h.owner().click("UI");
  EXPECT_FALSE(h.owner().find_if_any("##font_custom_path"));
  // Choosing the custom preset is what brings up the font file row, so it has to come before the
  // click on "Choose font". Going back to a built-in preset hides the row again.
  h.owner().choose("##font_preset", "Custom font file…");
  EXPECT_EQ(s.working_config.ui.font.preset, config::FontPreset::custom);
  h.owner().click("Choose font", {"font_file"});
  test::choose_in_picker(h.owner(), dir / "fonts/Frank.otf");
  h.owner().step(2);
  EXPECT_EQ(s.working_config.ui.font.custom_path, (dir / "fonts/Frank.otf").string());
  h.owner().choose("##font_preset", "Original app font (David.ttf)");
  EXPECT_FALSE(h.owner().find_if_any("##font_custom_path"));
  EXPECT_TRUE(h.shows_wrapped("To match the original app, add `assets/fonts/David.ttf` (not shipped). If missing, we "
                              "fall back to David Libre."));
}

}  // namespace
}  // namespace kavlon::owner
