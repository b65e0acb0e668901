/*
 * Runs a table of screen, window and drawable sizes through compute_point_scale and compares both
 * returned ratios, then checks on its own that to_points divides a position by the event ratio and
 * ignores the pixel one.
 */
#include "gui/point_scale.h"

#include <gtest/gtest.h>

namespace kavlon::gui {
namespace {

struct ScaleCase {
  const char* name;
  Vec2 screen, window, drawable;
  float pixels_per_point, events_per_point;
};

// Where drawable and window agree, the expected ratio is the smaller of width / 1920 and height /
// 1080, at least 1: for ultra-wide, 3440 / 1920 is about 1.79 and 1440 / 1080 is 4/3, so 4/3.
// Where they differ, drawable / window stands (3840 / 2560 = 1.5) and events need no dividing.
const ScaleCase kCases[] = {
    {"1080p board", {1920, 1080}, {1920, 1080}, {1920, 1080}, 1, 1},
    {"720p board: never below one", {1280, 720}, {1280, 720}, {1280, 720}, 1, 1},
    {"1440p board", {2560, 1440}, {2560, 1440}, {2560, 1440}, 4.0f / 3, 4.0f / 3},
    {"4K board", {3840, 2160}, {3840, 2160}, {3840, 2160}, 2, 2},
    {"ultra-wide: the smaller ratio", {3440, 1440}, {3440, 1440}, {3440, 1440}, 4.0f / 3, 4.0f / 3},
    {"small window on a 4K screen", {3840, 2160}, {1280, 720}, {1280, 720}, 2, 2},
    {"window larger than its screen", {1920, 1080}, {3840, 2160}, {3840, 2160}, 2, 2},
    {"platform scale 2 on 4K", {3840, 2160}, {1920, 1080}, {3840, 2160}, 2, 1},
    {"platform scale 1.5 on 4K", {3840, 2160}, {2560, 1440}, {3840, 2160}, 1.5f, 1},
    {"minimised", {1920, 1080}, {0, 0}, {0, 0}, 1, 1},
};

TEST(PointScale, LargeScreensAreHighDensityAndAPlatformScaleStands) {
  for (const ScaleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const PointScale s = compute_point_scale(c.screen, c.window, c.drawable);
    EXPECT_FLOAT_EQ(s.pixels_per_point, c.pixels_per_point);
    EXPECT_FLOAT_EQ(s.events_per_point, c.events_per_point);
  }
}

TEST(PointScale, EventPositionsBecomePoints) {
  EXPECT_EQ((PointScale{2, 2}.to_points({1000, 501})), (Vec2{500, 250.5f}));
  EXPECT_EQ((PointScale{2, 1}.to_points({1000, 501})), (Vec2{1000, 501}));
}

}  // namespace
}  // namespace kavlon::gui
