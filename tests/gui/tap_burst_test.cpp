// A burst of taps over what the screen showed: a press lands only where the control under it is
// the one that was there when the last press landed, and no new view came in between.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tap_burst.h"

namespace kavlon::gui {
namespace {

constexpr std::uint32_t kWindow = 1;
constexpr std::uint32_t kArea = 2;  // an area inside the window, like a text area's own

// A window with an area inside it and the given controls.
ShownScreen screen(std::vector<ShownScreen::Control> controls) {
  ShownScreen s;
  s.windows = {{kWindow, rect_xywh(0, 0, 400, 300)}, {kArea, rect_xywh(0, 200, 400, 100), kWindow}};
  s.controls = std::move(controls);
  return s;
}

const ShownScreen::Control kMenu{10, 100, rect_xywh(0, 0, 100, 40), kWindow};
const ShownScreen::Control kStatus{11, 101, rect_xywh(0, 0, 100, 40), kWindow};
const ShownScreen::Control kMenuRelabelled{10, 102, rect_xywh(0, 0, 100, 40), kWindow};
const ShownScreen::Control kText{20, 200, rect_xywh(0, 200, 400, 100), kWindow};  // drawn over its area
const ShownScreen::Control kOtherText{21, 201, rect_xywh(0, 200, 400, 100), kWindow};

TEST(TapBurst, ASecondPressLandsOnlyOnWhatWasUnderItsSpot) {
  struct Case {
    std::string name;
    ShownScreen::Control first, second;  // under the spot at each press
    double gap;                          // seconds between the presses
    bool new_view;                       // a new view came in between
    bool lands;
  };
  const Case cases[] = {
      {"the same control", kMenu, kMenu, 0.2, false, true},
      {"another control where it was", kMenu, kStatus, 0.2, false, false},
      {"the same control showing another label", kMenu, kMenuRelabelled, 0.2, false, false},
      {"the same control in a new view", kMenu, kMenu, 0.2, true, false},
      {"another control after a pause", kMenu, kStatus, 0.7, false, true},
      {"a new view after a pause", kMenu, kMenu, 0.7, true, true},
      {"a text area in place of another", kText, kOtherText, 0.2, false, false},
  };
  for (const Case& c : cases) {
    TapBurst burst;
    const Vec2 spot = c.first.rect.center();
    EXPECT_TRUE(burst.press(spot, 10.0, screen({c.first}))) << c.name;
    if (c.new_view) burst.new_view();
    EXPECT_EQ(burst.press(spot, 10.0 + c.gap, screen({c.second})), c.lands) << c.name;
  }
}

TEST(TapBurst, AFingerThatKeepsLandingWaitsForAPause) {
  TapBurst burst;
  const Vec2 spot = kMenu.rect.center();
  EXPECT_TRUE(burst.press(spot, 1.0, screen({kMenu})));
  EXPECT_FALSE(burst.press(spot, 1.3, screen({kStatus})));
  // Measured from the press held back, and against the screen as the first one found it.
  EXPECT_FALSE(burst.press(spot, 1.6, screen({kStatus})));
  EXPECT_TRUE(burst.press(spot, 2.2, screen({kStatus})));
}

}  // namespace
}  // namespace kavlon::gui
