// The keyboard on the screen: its layouts, when it opens and closes, and typing with it alone.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "gui/driver.h"
#include "gui/screen_keyboard.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

TEST(ScreenKeyboard, EveryPageHasItsKeysAtAFingersSizeInsideTheKeyboard) {
  Headless fonts;
  fonts.frame([](Context&) {});
  struct Case {
    KeyboardPage page;
    std::string letters;  // every key that types, in order
  };
  const Case cases[] = {
      {KeyboardPage::english, "qwertyuiopasdfghjklzxcvbnm,."},
      // The standard Israeli layout, with / and ' on the top row's left.
      {KeyboardPage::hebrew, "/'קראטוןםפשדגכעיחלךףזסבהנמצתץ,."},
      {KeyboardPage::symbols, "1234567890-/:;()$&@\"#+*=_%'?!,."},
  };
  // The 44-point minimum has to hold on the smallest display too, where the same number of keys
  // shares 800 points of width.
  for (const Vec2 display : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{800, 480}}) {
    const Rect area = compute_keyboard_area(display);
    EXPECT_EQ(area.max.y, display.y) << "along the bottom edge";
    for (const Case& c : cases) {
      std::string typed;
      std::set<std::string> names;
      std::set<ScreenKey::Action> actions;
      for (const ScreenKey& k : compute_keyboard_keys(c.page, false, area)) {
        EXPECT_GE(k.rect.width(), 44) << k.name;
        EXPECT_GE(k.rect.height(), 44) << k.name;
        EXPECT_TRUE(area.contains(k.rect)) << k.name;
        // insert() reports false for a name already in the set, so two keys of one page can't
        // share a name.
        EXPECT_TRUE(names.insert(k.name).second) << "one name per key: " << k.name;
        EXPECT_TRUE(fonts.context().fonts().has_glyphs(kProportional, k.cap)) << k.name << " shows " << k.cap;
        // Only keys with the type action add to the string, in the order the keys are returned.
        // Moving a letter in the layout therefore fails the comparison with letters, while space
        // and the other special keys don't enter into it.
        if (k.action == ScreenKey::Action::type) typed += k.text;
        actions.insert(k.action);
      }
      EXPECT_EQ(typed, c.letters);
      for (ScreenKey::Action a : {ScreenKey::Action::backspace, ScreenKey::Action::enter, ScreenKey::Action::space,
                                  ScreenKey::Action::language, ScreenKey::Action::hide}) {
        // A set holds an action once however many keys have it, so this proves that the page has
        // such a key, not that it has just one.
        EXPECT_EQ(actions.count(a), 1u);
      }
    }
  }
  const auto shifted = compute_keyboard_keys(KeyboardPage::english, true, compute_keyboard_area({1280, 720}));
  EXPECT_EQ(shifted.front().text, "Q");
}

// The values live here, outside the frames, so what one frame's typing changes is what the next
// frame draws and what the test reads afterwards.
struct Fields {
  std::string prayer;
  int minute = 15;
  int presses = 0;

  void draw() {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Settings", {.place = rect_xywh(0, 0, 1280, 720)});
    if (!window) return;
    // Drawn before the scroll area, so it keeps its place at the top when the page scrolls and can
    // still be tapped with the keyboard up.
    if (button("Elsewhere")) ++presses;
    ScrollArea area("page", {.max_height = 600});
    if (!area) return;
    space(420);  // the fields sit low, where the keyboard will cover them
    text_field("Prayer", prayer, {.width = 400});
    number_field("Minute", minute, Range<int>{0, 59}, 1, {.width = 80});
  }
};

TEST(ScreenKeyboard, TypesHebrewAndATimeIntoAFieldWithTapsAlone) {
  Headless h;
  Fields fields;
  Driver owner(h, [&](Context&) { fields.draw(); });
  const auto& keyboard = h.context().screen_keyboard();
  owner.tap("Prayer");
  ASSERT_TRUE(keyboard.visible());
  // The field went up above the keyboard.
  const Rect area = keyboard.area(h.context().display_size());
  // This alone would also hold for a field scrolled out of sight past the top of the page; the
  // visible height checked next rules that out.
  EXPECT_LE(owner.find("Prayer").rect.max.y, area.min.y);
  EXPECT_GT(owner.find("Prayer").visible.height(), 0);
  owner.click("osk:language");
  // Five letters and a space come from the Hebrew page, then "symbols" changes the page in the
  // middle of the text and the digits and colon follow. Changing pages must leave the field being
  // edited, or the time would be lost.
  for (const char* key : {"ש", "ח", "ר", "י", "ת", "space", "symbols", "6", ":", "3", "0"}) {
    owner.click(std::string("osk:") + key);
  }
  EXPECT_EQ(fields.prayer, "שחרית 6:30");
  // BackSpace taps reach the field too.
  owner.click("osk:backspace");
  // Each tap takes one character from the end: "6:30" becomes "6:3", then "6:".
  owner.click("osk:backspace");
  EXPECT_EQ(fields.prayer, "שחרית 6:");
  // Enter is done: the field lets go and the keyboard goes.
  owner.click("osk:enter");
  EXPECT_FALSE(keyboard.visible());
  EXPECT_EQ(fields.prayer, "שחרית 6:");
  EXPECT_EQ(fields.presses, 0) << "no key reached what lies under the keyboard";
}

TEST(ScreenKeyboard, OpensForAFingerOnAFieldAndClosesOnHideATapElsewhereOrAKey) {
  Headless h;
  Fields fields;
  Driver owner(h, [&](Context&) { fields.draw(); });
  const auto& keyboard = h.context().screen_keyboard();
  owner.click("Prayer");
  EXPECT_FALSE(keyboard.visible()) << "a mouse click: there is a keyboard at hand";
  // Ends the editing the mouse click began, so that the tap below starts on a form with no field
  // in use.
  owner.press(Key::escape);
  owner.tap("Minute");
  ASSERT_TRUE(keyboard.visible());
  EXPECT_EQ(keyboard.page(), KeyboardPage::symbols) << "a number starts on the digits";
  owner.click("osk:4");
  owner.click("osk:2");
  // The field held 15, and the two digits replace it instead of being added to it. The value is
  // already in the form here, before any Enter.
  EXPECT_EQ(fields.minute, 42);
  owner.click("osk:hide");
  EXPECT_FALSE(keyboard.visible());
  owner.tap("Minute");
  ASSERT_TRUE(keyboard.visible()) << "a tap on the field brings it back";
  owner.tap("Elsewhere");
  EXPECT_FALSE(keyboard.visible());
  // The tap that closes the keyboard still counts as a press of the button it landed on.
  EXPECT_EQ(fields.presses, 1);
  owner.tap("Prayer");
  ASSERT_TRUE(keyboard.visible());
  // One key does two things: it sends the keyboard away and still lands in the field, which was
  // empty until now.
  owner.type("a");  // a physical key
  EXPECT_FALSE(keyboard.visible());
  EXPECT_EQ(fields.prayer, "a");
}

// A window kept above the keyboard while it shows, as the settings windows are: its bar rises
// with it and comes down again when it goes.
struct KeptAbove {
  std::string name;
  int saves = 0;

  void draw(Context& ctx) {
    Controls controls({.text_size = 18, .min_height = 44});
    const Vec2 display = ctx.display_size();
    // The window is 300 points high and stands on whatever the keyboard leaves free. On a display
    // 720 high it spans 420 to 720 with nothing covered; with 280 points covered it would span 140
    // to 440.
    const float bottom = display.y - ctx.covered_bottom();
    Window window("Form", {.place = Rect{{0, bottom - 300}, {display.x, bottom}}});
    if (!window) return;
    text_field("Name", name, {.width = 400});
    if (button("Save")) ++saves;
  }
};

// The tap on Save takes the focus off the field, which closes the keyboard and lets the window
// down. If the window moved between press and release, the release would miss the button and the
// tap would be lost, so it must come down only afterwards.
TEST(ScreenKeyboard, ATapOffTheFieldPressesWhatItLandedOnThoughTheKeyboardGoes) {
  Headless h;
  KeptAbove form;
  Driver owner(h, [&](Context& ctx) { form.draw(ctx); });
  const Rect resting = owner.find("Save").rect;
  owner.tap("Name");
  ASSERT_TRUE(h.context().screen_keyboard().visible());
  // Without this movement the test would prove nothing, since Save would lie under the finger
  // whether or not the window waited for the release.
  ASSERT_NE(owner.find("Save").rect, resting) << "the bar rose with the window";
  owner.tap("Save");
  EXPECT_EQ(form.saves, 1) << "one tap";
  EXPECT_FALSE(h.context().screen_keyboard().visible());
  EXPECT_EQ(owner.find("Save").rect, resting) << "the window back down after the release";
}

// A page whose last field lies where the keyboard comes: the keyboard scrolls it up.
struct LowField {
  std::string note;
  int presses = 0;

  void draw() {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Page", {.place = rect_xywh(0, 0, 1280, 720)});
    if (!window) return;
    if (button("Elsewhere")) ++presses;
    ScrollArea area("page", {.max_height = 600});
    if (!area) return;
    // Puts the field near the lower end of the 600-point page, in sight at rest but low enough for
    // the keyboard to cover it.
    space(540);
    text_field("Note", note, {.width = 400});
    space(300);  // the page scrolls without the keyboard's room too
  }
};

// Each way of closing the keyboard runs on a fresh page and compares where the field lies before
// opening, while open and after closing. The scroll is given back only if the page is still where
// the keyboard put it; after a swipe, the owner's position wins.
TEST(ScreenKeyboard, TheScrollItTookIsGivenBackWhenItGoesUnlessTheOwnerScrolled) {
  struct Case {
    const char* name;
    std::function<void(Driver&)> close;
    bool swipe_first;  // the owner moves the page while the keyboard is up
  };
  const Case cases[] = {
      {"hide key", [](Driver& d) { d.tap("osk:hide"); }, false},
      {"enter key", [](Driver& d) { d.tap("osk:enter"); }, false},
      {"a tap elsewhere", [](Driver& d) { d.tap("Elsewhere"); }, false},
      {"a physical key", [](Driver& d) { d.type("a"); }, false},
      {"hide key after a swipe", [](Driver& d) { d.tap("osk:hide"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    LowField page;
    Driver owner(h, [&](Context&) { page.draw(); });
    const Rect before = owner.find("Note").rect;
    owner.tap("Note");
    const ScreenKeyboard& keyboard = h.context().screen_keyboard();
    ASSERT_TRUE(keyboard.visible());
    const Rect open_at = owner.find("Note").rect;
    ASSERT_LT(open_at.min.y, before.min.y) << "scrolled up above the keyboard";
    if (c.swipe_first) owner.swipe("Note", {0, -60});
    // Without a swipe this is the same place as open_at; with one it is further up, and that is
    // where the page must stay.
    const Rect left_at = owner.find("Note").rect;
    if (c.swipe_first) {
      ASSERT_LT(left_at.min.y, open_at.min.y) << "the page followed the finger";
    }
    c.close(owner);
    ASSERT_FALSE(keyboard.visible());
    owner.step(2);
    // Rectangles are compared exactly, so giving back only part of the scroll fails as well.
    EXPECT_EQ(owner.find("Note").rect, c.swipe_first ? left_at : before);
  }
}

}  // namespace
}  // namespace kavlon::gui
