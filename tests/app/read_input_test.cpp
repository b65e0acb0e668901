// The frame loop's reading of the window's events and of the keys the toolkit left: every press
// of the test-day keys counts, a held toggle key toggles once.

#include <gtest/gtest.h>

#include <vector>

#include "app/kavlon_app.h"
#include "app/read_input.h"

namespace kavlon::app {
namespace {

using Kind = gui::InputEvent::Kind;

gui::InputEvent key(gui::Key k, bool repeat = false, bool ctrl = false) {
  gui::InputEvent e;
  e.kind = Kind::key_down;
  e.key = k;
  e.repeat = repeat;
  e.ctrl = ctrl;
  return e;
}

gui::InputEvent release(gui::Key k) {
  gui::InputEvent e;
  e.kind = Kind::key_up;
  e.key = k;
  return e;
}

// A key held down: its press, then the system's repeats.
std::vector<gui::InputEvent> held(gui::Key k, int repeats, bool ctrl = false) {
  std::vector<gui::InputEvent> out{key(k, false, ctrl)};
  for (int i = 0; i < repeats; ++i) out.push_back(key(k, true, ctrl));
  return out;
}

TEST(ReadInput, AHeldToggleKeyTogglesOnce) {
  struct Case {
    const char* name;
    std::vector<gui::InputEvent> events;
    bool toggle;
  };
  std::vector<gui::InputEvent> f1_twice = {key(gui::Key::f1), release(gui::Key::f1), key(gui::Key::f1)};
  const Case cases[] = {
      {"F1 held", held(gui::Key::f1, 14), true},
      {"Ctrl+Comma held", held(gui::Key::comma, 14, true), true},
      {"Comma alone", held(gui::Key::comma, 0), false},
      {"F1 pressed twice", f1_twice, false},
      {"Page Up held", held(gui::Key::page_up, 2), false},
  };
  for (const Case& c : cases) {
    FrameInput in;
    bool quit = false;
    read_input(c.events, in, quit);
    EXPECT_EQ(in.owner_center_toggle, c.toggle) << c.name;
    EXPECT_TRUE(in.interaction) << c.name;
    EXPECT_FALSE(quit) << c.name;
  }
}

TEST(ReadInput, TheDayKeysCountEveryPressLeftToTheBoardRepeatsIncluded) {
  const std::vector<gui::KeyPress> left = {{gui::Key::page_up},
                                           {gui::Key::page_up, {}, true},
                                           {gui::Key::page_up, {}, true},
                                           {gui::Key::page_down},
                                           {gui::Key::f1}};
  FrameInput in;
  read_board_keys(left, in);
  EXPECT_EQ(in.page_up, 3);
  EXPECT_EQ(in.page_down, 1);
  EXPECT_FALSE(in.home);
  read_board_keys({{gui::Key::home}}, in);
  EXPECT_TRUE(in.home);
}

TEST(ReadInput, F1HeldOverManyFramesOpensTheOwnerCenterOnce) {
  config::AppConfig c;
  c.onboarding_completed = true;
  KavlonApp app(c, "/nonexistent/config.toml", AppHooks{});
  // About 1.5 s of a held F1: its press, then repeats over ninety frames.
  for (int frame = 0; frame < 90; ++frame) {
    FrameInput in;
    bool quit = false;
    read_input({key(gui::Key::f1, frame > 0)}, in, quit);
    app.update(in);
    EXPECT_TRUE(app.owner_center_open()) << frame;
  }
}

}  // namespace
}  // namespace kavlon::app
