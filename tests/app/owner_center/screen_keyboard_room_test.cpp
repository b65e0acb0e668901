// The Owner Center and the guided setup with the screen keyboard open, tapped as an owner
// would: the window keeps its bar and the field being typed into above the keyboard, and the
// keyboard opens on the page the field needs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "owner_test_support.h"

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
