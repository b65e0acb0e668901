#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "owner_test_support.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using test::OwnerHarness;
namespace fs = std::filesystem;

// A new board for a shul in Jerusalem, its zone left empty: this computer's.
config::AppConfig fresh_in_jerusalem() {
  config::AppConfig fresh;
  fresh.location.name = "Jerusalem";
  fresh.location.latitude = 31.7683;
  fresh.location.longitude = 35.2137;
  return fresh;
}

bool has(gui::Driver& owner, std::string_view control) { return owner.find_if_any(control) != nullptr; }

// Replaces the text of the field `name` with `text`.
void retype(gui::Driver& owner, std::string_view name, std::string_view text) {
  owner.click(name);
  owner.press(gui::Key::a, {.ctrl = true});
  owner.press(gui::Key::del);
  owner.type(text);
}

TEST(GuidedSetup, FromAMissingFileToFinishWritingCompletedOnboarding) {
  kavlon::test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  auto loaded = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ConfigUi s = ConfigUi::create(*loaded, path);
  ASSERT_TRUE(s.open && s.onboarding);
  OwnerHarness h(s);

  // Welcome: only the way in and the way out.
  EXPECT_TRUE(h.shows("SET UP YOUR SHUL BOARD"));
  for (const char* step : {"1  Welcome", "2  Location", "3  Appearance", "4  Tefillos", "5  Finish"}) {
    EXPECT_TRUE(h.shows(step)) << step;
  }
  EXPECT_TRUE(has(h.owner(), "BEGIN SETUP"));
  EXPECT_TRUE(has(h.owner(), "SET UP LATER"));
  for (const char* absent : {"BACK", "NEXT", "FINISH & START DISPLAY", "SAVE & APPLY"}) {
    EXPECT_FALSE(has(h.owner(), absent)) << absent;
  }

  h.owner().click("BEGIN SETUP");
  EXPECT_TRUE(h.shows("LOCATION AND WEATHER"));
  retype(h.owner(), "##location_name", "Beth Shalom");
  retype(h.owner(), "##timezone", "Mars/Olympus_Mons");
  h.owner().click("NEXT");
  EXPECT_TRUE(h.shows("APPEARANCE"));
  h.owner().click("Paper light");
  h.owner().click("NEXT");
  EXPECT_TRUE(h.shows("TEFILLAH SCHEDULE"));
  h.owner().click("+ Add Mincha time");
  h.owner().click("NEXT");

  // Review: the working copy's essentials, and the bad zone holds the finish back.
  EXPECT_TRUE(h.shows("REVIEW YOUR BOARD"));
  for (const char* shown : {"Beth Shalom", "Diaspora", "Hebrew", "Paper light", "3 Shacharis, 2 Mincha, 3 Maariv",
                            "Disabled", "Please correct 1 item(s) before finishing:"}) {
    EXPECT_TRUE(h.shows(shown)) << shown;
  }
  const auto issues = s.current_check().issues;
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_TRUE(h.shows_wrapped("• " + issues.front().message)) << issues.front().message;
  EXPECT_FALSE(h.owner().find("FINISH & START DISPLAY").enabled);
  h.owner().click("FINISH & START DISPLAY");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(s.open);

  // Back to the location, the zone fixed, forward again: ready.
  for (int i = 0; i < 3; ++i) h.owner().click("BACK");
  EXPECT_EQ(s.onboarding_step, 1);
  retype(h.owner(), "##timezone", "America/Chicago");
  for (int i = 0; i < 3; ++i) h.owner().click("NEXT");
  EXPECT_TRUE(h.shows("READY TO START"));
  EXPECT_TRUE(h.shows_wrapped("Your configuration is valid. Select Finish & Start Display below."));
  h.owner().click("FINISH & START DISPLAY");

  ASSERT_TRUE(h.saved);
  EXPECT_TRUE(h.saved->onboarding_completed);
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(s.onboarding);
  EXPECT_EQ(test::file_mode(path.string()), 0600u);
  auto written = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, *h.saved);
  EXPECT_TRUE(written->onboarding_completed);
  EXPECT_EQ(written->timezone, "America/Chicago");
  EXPECT_EQ(written->location.name, "Beth Shalom");
  EXPECT_EQ(written->ui.theme, config::ThemePreset::paper_light);
  EXPECT_EQ(written->services.mincha.size(), 2u);
  // The saved configuration is the new baseline: the Owner Center opens on it as saved.
  s.toggle(*written);
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));
  EXPECT_TRUE(has(h.owner(), "SAVE & APPLY"));
}

TEST(GuidedSetup, BackAndNextMoveOneStepAndTheStepOutlivesClosing) {
  config::AppConfig fresh;
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  OwnerHarness h(s);
  struct Move {
    const char* click;
    int step;
    const char* forward;  // the gold button afterwards
  };
  const Move moves[] = {
      {"BEGIN SETUP", 1, "NEXT"}, {"NEXT", 2, "NEXT"}, {"BACK", 1, "NEXT"},
      {"BACK", 0, "BEGIN SETUP"}, {"BEGIN SETUP", 1, "NEXT"}, {"NEXT", 2, "NEXT"},
      {"NEXT", 3, "NEXT"}, {"NEXT", 4, "FINISH & START DISPLAY"}, {"BACK", 3, "NEXT"},
  };
  for (const Move& m : moves) {
    s.error_message = "left from before";
    h.owner().step();
    h.owner().click(m.click);
    EXPECT_EQ(s.onboarding_step, m.step) << m.click;
    EXPECT_TRUE(has(h.owner(), m.forward)) << m.click;
    EXPECT_EQ(has(h.owner(), "BACK"), m.step > 0) << m.click;
    EXPECT_FALSE(s.error_message) << m.click;
  }
  // Closed and opened again: the same step, with the owner's edits still there.
  s.working_config.services.mincha.clear();
  s.toggle(fresh);
  h.owner().step(2);
  EXPECT_FALSE(has(h.owner(), "NEXT"));
  s.toggle(fresh);
  h.owner().step(2);
  EXPECT_EQ(s.onboarding_step, 3);
  EXPECT_TRUE(h.shows("TEFILLAH SCHEDULE"));
  EXPECT_TRUE(s.working_config.services.mincha.empty());
}

// One tap that lands twice goes one step: the next step's NEXT or BACK, where the tapped one
// stood, takes no press from the same burst of taps; a tap a moment later goes on.
TEST(GuidedSetup, ATapLandingTwiceGoesOneStep) {
  config::AppConfig fresh;
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  OwnerHarness h(s);
  h.owner().tap_twice("BEGIN SETUP", 0.15f);
  EXPECT_EQ(s.onboarding_step, 1);
  h.owner().tap_twice("NEXT", 0.15f);
  EXPECT_EQ(s.onboarding_step, 2);
  h.owner().tap_twice("BACK", 0.3f);
  EXPECT_EQ(s.onboarding_step, 1);
  h.owner().tap_twice("NEXT", 0.8f);
  EXPECT_EQ(s.onboarding_step, 3);
}

// At 1280 x 720 a finger swiping up a step scrolls the step: the window stays where it is, no
// time changes, and NEXT stays whole on the screen for the next tap.
TEST(GuidedSetup, ASwipeUpAStepScrollsItAndNextStaysOnTheScreen) {
  config::AppConfig fresh;
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  OwnerHarness h(s);
  for (int i = 0; i < 3; ++i) h.owner().tap(i == 0 ? "BEGIN SETUP" : "NEXT");
  ASSERT_TRUE(h.shows("TEFILLAH SCHEDULE"));
  const std::vector<std::string> shacharis = s.working_config.services.shacharis;
  ASSERT_FALSE(shacharis.empty());
  const ImVec2 window_at = ImGui::FindWindowByName("Welcome to Kavlon")->Pos;
  const gui::WidgetItem& minute = h.owner().find("minute", {"owner_shacharis", "0", "clock"});
  const std::uint32_t minute_id = minute.imgui_id;
  const float minute_y = minute.rect.min.y;
  h.owner().swipe("minute", {0, -150}, {"owner_shacharis", "0", "clock"});
  int seen = 0;
  for (const gui::WidgetItem& w : h.record().widgets) {
    if (w.imgui_id != minute_id) continue;
    ++seen;
    EXPECT_NEAR(w.rect.min.y, minute_y - 150, 1.5f) << "the step followed the finger";
  }
  EXPECT_EQ(seen, 1);
  for (int swipe = 0; swipe < 2; ++swipe) h.owner().swipe("minute", {0, -150}, {"owner_shacharis", "0", "clock"});
  EXPECT_EQ(s.working_config.services.shacharis, shacharis);
  EXPECT_EQ(ImGui::FindWindowByName("Welcome to Kavlon")->Pos.x, window_at.x);
  EXPECT_EQ(ImGui::FindWindowByName("Welcome to Kavlon")->Pos.y, window_at.y);
  const gui::WidgetItem* next = h.owner().find_if_any("NEXT");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->visible.height(), next->rect.height());
  EXPECT_LE(next->rect.max.y, 720);
  h.owner().tap("NEXT");
  EXPECT_EQ(s.onboarding_step, 4);
}

TEST(GuidedSetup, SetUpLaterClosesWithoutSavingAndTheOwnerCenterOpensNext) {
  kavlon::test::TempFolder dir;
  config::AppConfig fresh;
  ConfigUi s = ConfigUi::create(fresh, dir / "config.toml");
  // Listed in the click's own frames: a listing that came later would move Cancel under it.
  s.file_picker = test::picker_listing_at_once();
  OwnerHarness h(s);
  h.owner().click("BEGIN SETUP");
  h.owner().click("NEXT");
  h.owner().click("Forest");
  // The appearance step picks files over the setup's window as the page does.
  h.owner().click("Choose image", {"owner_logo"});
  h.owner().click("Cancel");
  EXPECT_FALSE(s.file_picker.is_open());
  h.owner().hover("SET UP LATER");
  h.owner().step(2);
  EXPECT_TRUE(h.shows("Close for now; setup will return next time"));
  h.owner().click("SET UP LATER");
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(s.onboarding);
  EXPECT_FALSE(h.saved);
  EXPECT_FALSE(fs::exists(dir / "config.toml"));
  EXPECT_EQ(s.working_config.ui.theme, config::ThemePreset::forest);  // kept, not saved
  s.toggle(fresh);
  h.owner().step(2);
  EXPECT_TRUE(has(h.owner(), "SAVE & APPLY"));
  EXPECT_EQ(s.working_config.ui.theme, config::ThemePreset::forest);  // still there to save
  EXPECT_TRUE(h.shows("UNSAVED"));
}

TEST(GuidedSetup, AFailedSaveStaysOnTheReviewWithTheReason) {
  kavlon::test::TempFolder dir;
  kavlon::test::write_file(dir / "not_a_folder", "x");
  config::AppConfig fresh;
  fresh.timezone = "America/New_York";  // fits the default place, whatever this computer's zone
  ConfigUi s = ConfigUi::create(fresh, dir / "not_a_folder/config.toml");
  s.onboarding_step = 4;
  OwnerHarness h(s);
  h.owner().click("FINISH & START DISPLAY");
  EXPECT_FALSE(h.saved);
  EXPECT_TRUE(s.open);
  EXPECT_TRUE(s.onboarding);
  EXPECT_EQ(s.onboarding_step, 4);
  EXPECT_TRUE(s.working_config.onboarding_completed);
  ASSERT_TRUE(s.error_message);
  EXPECT_TRUE(s.error_message->starts_with("Failed to save setup: ")) << *s.error_message;
  EXPECT_TRUE(h.shows_wrapped(*s.error_message)) << *s.error_message;
}

// A shul in Jerusalem on a computer set to UTC, the zone left empty: every time would be two
// hours early. The review names the coordinates and the zone that would be used and FINISH
// waits; the Location step offers the place's zone with one tap. A zone the owner chose that
// does not fit is named, yet lets the setup finish: a border town may keep its neighbour's time.
TEST(GuidedSetup, TheComputersZoneMustFitThePlaceAChosenOneIsOnlyNamed) {
  kavlon::test::ScopedTz utc("UTC");
  kavlon::test::TempFolder dir;
  ConfigUi s = ConfigUi::create(fresh_in_jerusalem(), dir / "config.toml");
  s.onboarding_step = 4;
  OwnerHarness h(s, {1920, 1080});  // the whole review in view
  h.owner().step(2);
  EXPECT_TRUE(h.shows("31.7683, 35.2137"));
  EXPECT_TRUE(h.shows("UTC (this computer's zone)"));
  EXPECT_TRUE(h.shows("Please correct 1 item(s) before finishing:"));
  EXPECT_TRUE(h.shows_wrapped("• This computer's time zone UTC does not fit the location 31.7683, 35.2137: times "
                              "would be wrong. Choose the place's time zone, such as Asia/Jerusalem."));
  EXPECT_FALSE(h.owner().find("FINISH & START DISPLAY").enabled);

  for (int i = 0; i < 3; ++i) h.owner().click("BACK");
  EXPECT_EQ(h.owner().find("use_nearest_zone").label, "Use Asia/Jerusalem");
  h.owner().click("use_nearest_zone");
  EXPECT_EQ(s.timezone_input, "Asia/Jerusalem");
  EXPECT_EQ(h.owner().find_if_any("use_nearest_zone"), nullptr);
  for (int i = 0; i < 3; ++i) h.owner().click("NEXT");
  EXPECT_TRUE(h.shows("Asia/Jerusalem"));
  EXPECT_TRUE(h.shows("READY TO START"));
  EXPECT_TRUE(h.owner().find("FINISH & START DISPLAY").enabled);

  for (int i = 0; i < 3; ++i) h.owner().click("BACK");
  retype(h.owner(), "##timezone", "Europe/London");
  for (int i = 0; i < 3; ++i) h.owner().click("NEXT");
  EXPECT_TRUE(h.shows("READY TO START"));
  EXPECT_TRUE(h.shows_wrapped(
      "• The time zone Europe/London does not fit the location 31.7683, 35.2137: times would be wrong."));
  ASSERT_TRUE(h.owner().find("FINISH & START DISPLAY").enabled);
  h.owner().click("FINISH & START DISPLAY");
  ASSERT_TRUE(h.saved);
  EXPECT_EQ(h.saved->timezone, "Europe/London");
}

// The Finish step that waits for the zone answers it there: "Use Asia/Jerusalem", then
// FINISH, two taps where the owner went three steps back and forth. From the keyboard, the
// focus goes with each press to what comes next: NEXT into the step, the zone, FINISH.
TEST(GuidedSetup, TheFinishStepOffersThePlacesZoneWhereItWaitsForIt) {
  kavlon::test::ScopedTz utc("UTC");
  for (const bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "finger");
    kavlon::test::TempFolder dir;
    ConfigUi s = ConfigUi::create(fresh_in_jerusalem(), dir / "config.toml");
    s.onboarding_step = keyboard ? 3 : 4;
    OwnerHarness h(s);
    gui::Driver& owner = h.owner();
    const auto focused = [&] { return owner.focused() != nullptr ? owner.focused()->label : std::string("none"); };
    if (keyboard) {
      for (int i = 0; i < 80 && focused() != "NEXT"; ++i) owner.press(gui::Key::tab);
      ASSERT_EQ(focused(), "NEXT");
      owner.press(gui::Key::enter);
      ASSERT_EQ(s.onboarding_step, 4);
      EXPECT_EQ(focused(), "Use Asia/Jerusalem");
      owner.press(gui::Key::enter);
      EXPECT_EQ(focused(), "FINISH & START DISPLAY");
      owner.press(gui::Key::enter);
    } else {
      EXPECT_FALSE(owner.find("FINISH & START DISPLAY").enabled);
      owner.tap("use_nearest_zone");
      EXPECT_EQ(owner.find_if_any("use_nearest_zone"), nullptr);
      EXPECT_EQ(s.onboarding_step, 4) << "answered where it was asked";
      ASSERT_TRUE(owner.find("FINISH & START DISPLAY").enabled);
      owner.tap("FINISH & START DISPLAY");
    }
    ASSERT_TRUE(h.saved);
    EXPECT_EQ(h.saved->timezone, "Asia/Jerusalem");
  }
}

// A zone typed by finger over the screen keyboard: "Use Asia/Jerusalem" over the field, and NEXT
// on the bar, each take one tap, though the keyboard goes as the press takes the typing away.
TEST(GuidedSetup, OverTheScreenKeyboardTheZonesAnswerAndNextTakeOneTap) {
  kavlon::test::ScopedTz utc("UTC");
  config::AppConfig fresh;
  fresh.location.latitude = 31.7683;
  fresh.location.longitude = 35.2137;
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  s.onboarding_step = 1;
  OwnerHarness h(s);
  const gui::ScreenKeyboard& keyboard = h.context().screen_keyboard();
  h.owner().tap("##timezone");
  ASSERT_TRUE(keyboard.visible());
  for (const char* key : {"osk:j", "osk:e", "osk:r"}) h.owner().tap(key);
  ASSERT_EQ(s.timezone_input, "jer");
  h.owner().tap("use_nearest_zone");
  EXPECT_EQ(s.timezone_input, "Asia/Jerusalem");
  EXPECT_FALSE(keyboard.visible());
  h.owner().tap("##timezone");
  ASSERT_TRUE(keyboard.visible());
  h.owner().tap("NEXT");
  EXPECT_EQ(s.onboarding_step, 2);
}

}  // namespace
}  // namespace kavlon::owner
