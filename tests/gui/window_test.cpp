#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/area.h"
#include "gui/gl_window.h"

namespace kavlon::gui {
namespace {

// Opens the real SDL2 + OpenGL 3 window; CTest runs this under xvfb-run.
TEST(GlWindow, RendersFramesAndReadsPixelsBack) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({"kavlon gui smoke", 320, 200, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  Pixels px;
  for (int f = 0; f < 3; ++f) {
    w.poll_events();
    w.begin_frame();
    {
      Area area(w.context(), "##smoke", rect_xywh(0, 0, 320, 200));
      area.ui().fill(rect_xywh(0, 0, 160, 200), rgb(0x2050A0));
      area.ui().fill(rect_xywh(160, 0, 160, 200), from_premultiplied(47, 0, 0, 55));
      area.ui().text({10, 10}, "שלום • 12:30 ₪", {kProportional, 24, rgb(0xFFFFFF)});
    }
    w.end_frame(false);
    px = w.read_pixels();
  }
  ASSERT_EQ(px.width, 320);
  const auto blue = px.at(100, 150);
  EXPECT_EQ(blue.r, 0x20);
  EXPECT_EQ(blue.g, 0x50);
  EXPECT_EQ(blue.b, 0xA0);
  // Straight alpha blended over the black clear colour gives back the premultiplied red.
  const auto flash = px.at(300, 150);
  EXPECT_NEAR(flash.r, 47, 1);
  EXPECT_EQ(flash.g, 0);
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/gui_smoke.png";
  EXPECT_TRUE(save_png(out, px).ok());
}

// A cell with fractional edges keeps its last pixel column: a 1-point rule there and the right
// edge of a frame stroked around the cell both reach the screen.
TEST(GlWindow, CellsWithFractionalEdgesKeepTheirLastPixelColumn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({"kavlon clip", 200, 100, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  // Each right edge lies just past a pixel boundary, where a truncated scissor width ends one
  // column early; the rule and the stroke land in the column before that boundary.
  const Rect rule_cell{{10.6f, 10}, {60.3f, 90}};
  const Rect frame_cell{{100.7f, 10}, {150.2f, 90}};
  Pixels px;
  for (int f = 0; f < 3; ++f) {
    w.poll_events();
    w.begin_frame();
    {
      Area area(w.context(), "##clip", rect_xywh(0, 0, 200, 100));
      const Ui rule = area.ui().child(rule_cell);
      rule.fill({{rule_cell.max.x - 1.5f, 20}, {rule_cell.max.x - 0.5f, 80}}, rgb(0xFFFFFF));
      const Ui frame = area.ui().child(frame_cell);
      frame.stroke(frame_cell, rgb(0xFFFFFF), 1);
    }
    w.end_frame(false);
    px = w.read_pixels();
  }
  EXPECT_EQ(px.at(59, 50).r, 255) << "rule in the cell's last pixel column";
  EXPECT_GT(px.at(149, 50).r, 100) << "frame's right edge";
  EXPECT_GT(px.at(101, 50).r, 100) << "frame's left edge";
}

}  // namespace
}  // namespace kavlon::gui
