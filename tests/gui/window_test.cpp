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

}  // namespace
}  // namespace kavlon::gui
