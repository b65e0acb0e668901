// The Owner Center and the guided setup with the screen keyboard open, tapped as an owner
// would: the window keeps its bar and the field being typed into above the keyboard, and the
// keyboard opens on the page the field needs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using test::OwnerHarness;

TEST(OwnerScreenKeyboard, TheWindowKeepsItsBarAndTheFieldAboveTheKeyboard) {
  struct Case {
    test::OwnerWindowCase window;
    std::function<void(gui::Driver&)> tap_field;
  };
  const Case cases[] = {
      {{"setup location", test::at_setup_step(1), test::kSetupBar}, [](gui::Driver& d) { d.tap("##timezone"); }},
      {{"setup tefillos", test::at_setup_step(3), test::kSetupBar},
       [](gui::Driver& d) {
         d.tap("minute", {"owner_mincha", "0", "clock"});
       }},
      {{"owner location", test::on_page(OwnerPageId::location), test::kSaveBar},
       [](gui::Driver& d) { d.tap("##timezone"); }},
      {{"owner donations", test::on_page(OwnerPageId::donations), test::kSaveBar},
       [](gui::Driver& d) { d.tap("##payment_url", {"Cash App"}); }},
  };
  for (const gui::Vec2 screen : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.window.name) + " at " + std::to_string(static_cast<int>(screen.x)));
      ConfigUi s = test::open_owner_center(test::applied_config(), "/x/config.toml");
      c.window.prepare(s);
      OwnerHarness h(s, screen);
      std::vector<gui::Rect> before;
      for (const std::string& b : c.window.bar) before.push_back(h.owner().find(b).rect);
      c.tap_field(h.owner());
      const gui::ScreenKeyboard& keyboard = h.context().screen_keyboard();
      ASSERT_TRUE(keyboard.visible());
      h.owner().step(3);
      const float top = keyboard.area(screen).min.y;
      for (const std::string& name : c.window.bar) {
        const gui::WidgetItem* b = h.owner().find_if_any(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->visible.height(), b->rect.height()) << name << " whole";
        EXPECT_LE(b->rect.max.y, top) << name << " above the keyboard";
      }
      const gui::WidgetItem* focused = nullptr;
      for (const gui::WidgetItem& w : h.record().widgets) {
        if (w.imgui_id == keyboard.field()) focused = &w;
      }
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->visible.height(), focused->rect.height()) << "the field in sight";
      EXPECT_LE(focused->rect.max.y, top);
      EXPECT_GE(focused->rect.min.y, 0);
      // Hidden again, the window is back where it was.
      h.owner().tap("osk:hide");
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(h.owner().find(c.window.bar[i]).rect.min.y, before[i].min.y) << c.window.bar[i];
      }
    }
  }
}

// With the keyboard up, the window stands higher (and shorter) than without it; a tap on its bar
// takes the typing away and the keyboard goes, but only after the release: what the finger came
// down on is what it presses, on the first tap.
TEST(OwnerScreenKeyboard, OneTapOnTheBarWithTheKeyboardUpDoesWhatItSays) {
  struct Case {
    const char* name;
    std::function<void(ConfigUi&)> prepare;
    const char* button;
    std::function<bool(const ConfigUi&, const OwnerHarness&)> done;
  };
  const auto owner_page = test::on_page(OwnerPageId::tefillos);
  const auto setup_step = test::at_setup_step(3);
  const Case cases[] = {
      {"save", owner_page, "SAVE & APPLY",
       [](const ConfigUi& s, const OwnerHarness& h) {
         return !s.open && h.saved && h.saved->services.mincha == std::vector<std::string>{"17:04"};
       }},
      {"close", owner_page, "CLOSE WITHOUT SAVING",
       [](const ConfigUi& s, const OwnerHarness& h) { return !s.open && !h.saved; }},
      {"reset", owner_page, "RESET CHANGES",
       [](const ConfigUi&, const OwnerHarness& h) {
         const gui::WidgetItem* reset = h.record().find_widgets("RESET CHANGES").front();
         return reset->label == "RESET CHANGES?";  // armed by the one tap
       }},
      {"next", setup_step, "NEXT", [](const ConfigUi& s, const OwnerHarness&) { return s.onboarding_step == 4; }},
      {"back", setup_step, "BACK", [](const ConfigUi& s, const OwnerHarness&) { return s.onboarding_step == 2; }},
      {"later", setup_step, "SET UP LATER",
       [](const ConfigUi& s, const OwnerHarness& h) { return !s.open && !h.saved; }},
  };
  for (const gui::Vec2 screen : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(screen.x)));
      kavlon::test::TempFolder folder;
      config::AppConfig applied = test::applied_config();
      applied.services.mincha = {"17:00"};
      ConfigUi s = test::open_owner_center(applied, folder.path() / "config.toml");
      c.prepare(s);
      OwnerHarness h(s, screen);
      const gui::Rect resting = h.owner().find(c.button).rect;
      h.owner().tap("minute", {"owner_mincha", "0", "clock"});
      h.owner().tap("osk:4");
      ASSERT_TRUE(h.context().screen_keyboard().visible());
      ASSERT_EQ(s.working_config.services.mincha.front(), "17:04");
      ASSERT_NE(h.owner().find(c.button).rect, resting) << "the bar stands higher over the keyboard";
      h.owner().tap(c.button);
      EXPECT_TRUE(c.done(s, h));
      EXPECT_FALSE(h.context().screen_keyboard().visible());
    }
  }
}

// The page is where the finger last saw it: a box low on the page, scrolled up to stay above the
// keyboard, is back in its place when the keyboard goes, so the next tap on it finds it.
TEST(OwnerScreenKeyboard, ABoxScrolledAboveTheKeyboardIsBackInItsPlaceWhenItGoes) {
  struct Case {
    test::OwnerWindowCase window;
    const char* area;  // the scroll area of its page
  };
  const Case cases[] = {
      {{"owner tefillos", test::on_page(OwnerPageId::tefillos), test::kSaveBar}, "owner_page"},
      {{"setup tefillos", test::at_setup_step(3), test::kSetupBar}, "guided_step"},
  };
  for (const Case& c : cases) {
    for (const char* close : {"osk:enter", "osk:hide"}) {
      SCOPED_TRACE(std::string(c.window.name) + ", " + close);
      config::AppConfig applied = test::applied_config();
      applied.services.maariv = {"18:00", "20:00"};
      ConfigUi s = test::open_owner_center(applied, "/x/config.toml");
      c.window.prepare(s);
      OwnerHarness h(s);
      const std::initializer_list<std::string_view> box = {"owner_maariv", "1", "clock"};
      // Brought near the foot of the page, where the keyboard will come.
      const gui::Rect at_first = h.owner().find("minute", box).rect;
      const gui::Rect page = h.owner().find(c.area).visible;
      h.owner().swipe("minute", {0, page.max.y - 20 - at_first.max.y}, box);
      const gui::Rect before = h.owner().find("minute", box).rect;
      ASSERT_GT(before.max.y, h.context().screen_keyboard().area({1280, 720}).min.y) << "where the keyboard comes";
      h.owner().tap("minute", box);
      ASSERT_TRUE(h.context().screen_keyboard().visible());
      ASSERT_LT(h.owner().find("minute", box).rect.max.y, h.context().screen_keyboard().area({1280, 720}).min.y);
      h.owner().tap(close);
      ASSERT_FALSE(h.context().screen_keyboard().visible());
      EXPECT_EQ(h.owner().find("minute", box).rect, before);
      h.owner().tap("minute", box);
      EXPECT_TRUE(h.context().screen_keyboard().visible()) << "the next tap on it finds it";
    }
  }
}

TEST(OwnerScreenKeyboard, LinksZonesAndAddressesOpenOnEnglishLettersNumbersOnDigits) {
  config::AppConfig applied = test::applied_config();
  applied.payments.cash_app.enabled = true;
  applied.weather.enabled = true;
  ConfigUi s = test::open_owner_center(applied, "/x/config.toml");
  s.page = static_cast<int>(OwnerPageId::location);
  OwnerHarness h(s);
  const gui::ScreenKeyboard& keyboard = h.context().screen_keyboard();
  // A name in Hebrew letters: the owner turns to them.
  h.owner().tap("##location_name");
  h.owner().tap("osk:language");
  ASSERT_EQ(keyboard.page(), gui::KeyboardPage::hebrew);
  h.owner().tap("osk:hide");
  h.owner().tap("##timezone");
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::english) << "a zone's name";
  h.owner().tap("osk:hide");
  h.owner().tap("##zip");
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::symbols) << "a ZIP code";
  h.owner().tap("osk:hide");
  h.owner().tap("##refresh_minutes");
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::symbols) << "a number";
  h.owner().tap("osk:hide");
  h.owner().tap("##location_name");
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::hebrew) << "a name opens on the letters last chosen for one";
  h.owner().tap("osk:hide");

  // A payment link comes out in English letters.
  h.owner().tap("Donations");
  h.owner().tap("##payment_url", {"Cash App"});
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::english);
  for (const char* key : {"osk:g", "osk:i", "osk:v", "osk:e"}) h.owner().tap(key);
  EXPECT_EQ(s.working_config.payments.cash_app.payment_url, "give");
}

}  // namespace
}  // namespace kavlon::owner
