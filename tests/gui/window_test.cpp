#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "gui/area.h"
#include "gui/gl_window.h"
#include "gui/gles3/imgui_impl_gles3.h"
#include "gui/presenter.h"
#include "gui/texture.h"
#include "gui/widgets.h"
// After our headers: Xlib defines macros (None, Status) that would clash with their names.
#include "support/x11_client.h"

namespace kavlon::gui {
namespace {

// 2024-03-05 10:15:00 UTC: a wall clock for the frames whose painting depends on it.
const std::chrono::system_clock::time_point kTenFifteen{
    std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}.time_since_epoch() + std::chrono::hours(10) + std::chrono::minutes(15)};

bool env_on(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// Opens the real SDL2 window with its GL context; CTest runs this under xvfb-run, once with a
// desktop context and once with KAVLON_GLES=1.
TEST(GlWindow, RendersFramesAndReadsPixelsBack) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({.title = "kavlon gui smoke", .width = 320, .height = 200, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  EXPECT_EQ(w.gpu().es, env_on("KAVLON_GLES")) << w.gpu().version;
  // The name the desktop knows the program by is its window's title.
  ASSERT_NE(SDL_GetHint(SDL_HINT_APP_NAME), nullptr);
  EXPECT_EQ(std::string(SDL_GetHint(SDL_HINT_APP_NAME)), "kavlon gui smoke");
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
  // The glyphs come from the font texture: white text over the blue.
  int white = 0;
  for (int y = 10; y < 34; ++y) {
    for (int x = 10; x < 150; ++x) white += px.at(x, y).r > 200 && px.at(x, y).b > 200;
  }
  EXPECT_GT(white, 30);
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/gui_smoke" + (w.gpu().es ? "_es" : "") + ".png";
  EXPECT_TRUE(save_png(out, px).ok());
}

// A cell with fractional edges keeps its last pixel column: a 1-point rule there and the right
// edge of a frame stroked around the cell both reach the screen.
TEST(GlWindow, CellsWithFractionalEdgesKeepTheirLastPixelColumn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({.title = "kavlon clip", .width = 200, .height = 100, .vsync = false});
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

// Frames that change only in places are painted and shown only there, and what the screen
// shows is the whole picture: after each frame the window on the X server equals read_pixels.
// An unchanged frame shows nothing.
TEST(GlWindow, ShowsWhatChangedAndTheScreenMatchesThePicture) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const std::string title = "kavlon damage " + std::to_string(::getpid());
  auto opened = GlWindow::open({.title = title, .width = 400, .height = 240, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  test::X11Client x;
  ASSERT_TRUE(x.ok());
  const auto window = x.find_window(title, std::chrono::seconds(10));
  ASSERT_TRUE(window);
  auto draw = [&](int f) {
    w.poll_events();
    w.begin_frame(0.05f);
    {
      Area area(w.context(), "##damage", rect_xywh(0, 0, 400, 240));
      const Ui& ui = area.ui();
      ui.fill(ui.rect(), rgb(0x231911));
      ui.fill(rect_xywh(20, 20, 160, 60), rgb(0x2050A0));
      ui.child(rect_xywh(20, 100, 360, 40)).text({20.0f + f * 7, 105}, "ticker " + std::to_string(f), {kProportional, 24, rgb(0xFFFFFF)});
      ui.child(rect_xywh(200, 20, 100, 60)).text({210, 30}, std::to_string(f / 3), {kProportional, 32, rgb(0xE2B769)});
    }
    // A wall clock within one minute: no renewal of the whole picture in these frames.
    w.end_frame(true, kTenFifteen + std::chrono::milliseconds(50 * f));
  };
  draw(0);
  const PresentStats first = w.stats();
  EXPECT_EQ(first.presented, 1u);
  for (int f = 1; f < 8; ++f) {
    SCOPED_TRACE(f);
    draw(f);
    const Pixels px = w.read_pixels();
    int sw = 0, sh = 0;
    const auto screen = x.capture_rgb(*window, sw, sh);
    ASSERT_EQ(sw, px.width);
    ASSERT_EQ(sh, px.height);
    std::size_t differ = 0;
    for (std::size_t i = 0, n = static_cast<std::size_t>(sw) * sh; i < n; ++i) {
      differ += screen[i * 3] != px.rgba[i * 4] || screen[i * 3 + 1] != px.rgba[i * 4 + 1] ||
                screen[i * 3 + 2] != px.rgba[i * 4 + 2];
    }
    EXPECT_EQ(differ, 0u);
  }
  // Only the ticker line and the counter changed: well under the whole window each frame.
  const PresentStats moved = w.stats();
  EXPECT_LT(moved.painted_pixels - first.painted_pixels, 7u * 400 * 240 / 4);
  EXPECT_EQ(moved.presented, 8u);

  // The same frame again: nothing painted, nothing shown; a picture asked for in that frame is
  // still the whole window as the screen shows it.
  w.request_capture("unchanged");
  draw(7);
  EXPECT_EQ(w.stats().presented, moved.presented);
  EXPECT_EQ(w.stats().painted_pixels, moved.painted_pixels);
  std::shared_ptr<Pixels> captured;
  for (const InputEvent& e : w.poll_events()) {
    if (e.kind == InputEvent::Kind::capture && e.tag == "unchanged") captured = e.picture;
  }
  ASSERT_TRUE(captured);
  int sw = 0, sh = 0;
  const auto screen = x.capture_rgb(*window, sw, sh);
  ASSERT_EQ(sw, captured->width);
  ASSERT_EQ(sh, captured->height);
  std::size_t differ = 0;
  for (std::size_t i = 0, n = static_cast<std::size_t>(sw) * sh; i < n; ++i) {
    differ += screen[i * 3] != captured->rgba[i * 4] || screen[i * 3 + 1] != captured->rgba[i * 4 + 1] ||
              screen[i * 3 + 2] != captured->rgba[i * 4 + 2] || captured->rgba[i * 4 + 3] != 255;
  }
  EXPECT_EQ(differ, 0u);
}

// A text that changes on a card repaints the card and the text there, not the background
// beneath the card as well: every layer costs a software rasteriser.
TEST(GlWindow, WhatChangesOnAnOpaqueCardIsPaintedFromTheCardUp) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({.title = "kavlon layers", .width = 400, .height = 240, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  auto draw = [&](int f) {
    w.poll_events();
    w.begin_frame(0.05f);
    {
      Area area(w.context(), "##layers", rect_xywh(0, 0, 400, 240));
      const Ui& ui = area.ui();
      ui.fill(ui.rect(), rgb(0x231911));
      ui.fill(rect_xywh(20, 20, 360, 200), rgb(0x2050A0));
      ui.fill(rect_xywh(40, 40, 320, 60), rgb(0x3060B0));
      ui.text({50, 50}, "row " + std::to_string(f), {kProportional, 32, rgb(0xFFFFFF)});
    }
    w.end_frame(true, kTenFifteen + std::chrono::milliseconds(50 * f));
  };
  draw(0);
  for (int f = 1; f < 4; ++f) {
    SCOPED_TRACE(f);
    const PresentStats before = w.stats();
    draw(f);
    const std::uint64_t painted = w.stats().painted_pixels - before.painted_pixels;
    const std::uint64_t drawn = w.stats().drawn_pixels - before.drawn_pixels;
    ASSERT_GT(painted, 0u);
    // The row's band and its text: two layers, not the card and the background too.
    EXPECT_LE(drawn, 2 * painted);
  }
}

// Shift and Tab pressed and released before the window reads its input, as an on-screen
// keyboard or a remote desktop sends them: the focus goes back, as the keys held with Tab say.
TEST(GlWindow, AQuickShiftTabMovesTheFocusBack) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const std::string title = "kavlon shift tab " + std::to_string(::getpid());
  auto opened = GlWindow::open({.title = title, .width = 400, .height = 300, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  w.context().set_recording(true);
  test::X11Client x;
  ASSERT_TRUE(x.ok());
  if (!x.can_fake_input()) GTEST_SKIP() << "needs the X server's test extension (libXtst)";
  const auto window = x.find_window(title, std::chrono::seconds(10));
  ASSERT_TRUE(window);
  auto focused = [&]() -> std::string {
    for (const WidgetItem& item : w.context().record().widgets) {
      if (item.focused) return item.label;
    }
    return "";
  };
  // Frames until the focus rests on `name`, or two seconds pass.
  auto frames_until = [&](const std::string& name) {
    for (int f = 0; f < 100; ++f) {
      w.poll_events();
      w.begin_frame(0.05f);
      {
        Controls controls;
        gui::Window keys("Keys", {.place = rect_xywh(0, 0, 400, 300)});
        if (keys) {
          for (const char* label : {"First", "Second", "Third"}) button(label);
        }
      }
      w.end_frame(false);
      if (focused() == name) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  frames_until("");
  x.press_chord(*window, {XK_Tab});
  ASSERT_TRUE(frames_until("First"));
  x.press_chord(*window, {XK_Tab});
  ASSERT_TRUE(frames_until("Second"));
  x.press_chord(*window, {XK_Shift_L, XK_Tab});
  EXPECT_TRUE(frames_until("First")) << "focus on " << focused();
}

// What the damage comparison cannot see (here a texture's pixels changed behind its back, with
// no mark) is repaired by one whole picture in the first frame of the next minute of the wall
// clock; the quiet frames before it and after it in that minute paint and show nothing.
TEST(GlWindow, TheWholePictureIsRenewedInTheFirstFrameOfEachMinuteOnly) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({.title = "kavlon renewal", .width = 320, .height = 200, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  std::optional<Texture> texture;
  auto draw = [&](std::chrono::system_clock::time_point now) {
    w.poll_events();
    w.begin_frame(0.05f);
    if (!texture) texture = Texture::upload({1, 1, {200, 20, 20, 255}}, TextureFilter::nearest);
    {
      Area area(w.context(), "##renewal", rect_xywh(0, 0, 320, 200));
      area.ui().image(area.ui().rect(), texture->id(), rgb(0xFFFFFF));
    }
    w.end_frame(true, now);
  };
  auto t = kTenFifteen + std::chrono::seconds(58);
  draw(t);
  ASSERT_TRUE(texture);
  const std::uint8_t blue[] = {20, 20, 200, 255};
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture->id())));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue);
  glBindTexture(GL_TEXTURE_2D, 0);
  auto blue_rows = [&] {
    const Pixels px = w.read_pixels();
    int rows = 0;
    for (int y = 0; y < px.height; ++y) rows += px.at(160, y).b == 200 && px.at(0, y).b == 200 && px.at(319, y).b == 200;
    return rows;
  };
  // A few frames for the window to settle (an exposure the X server reports late is shown).
  for (int f = 0; f < 5; ++f) draw(t += std::chrono::milliseconds(50));
  const PresentStats before = w.stats();
  for (t += std::chrono::milliseconds(50); t < kTenFifteen + std::chrono::minutes(1); t += std::chrono::milliseconds(50)) draw(t);
  EXPECT_EQ(w.stats().painted_pixels, before.painted_pixels) << "quiet frames in the minute";
  EXPECT_EQ(w.stats().presented, before.presented);
  EXPECT_EQ(blue_rows(), 0);
  draw(t);  // 10:16:00.000
  EXPECT_EQ(w.stats().painted_pixels - before.painted_pixels, 320u * 200u);
  EXPECT_EQ(w.stats().presented, before.presented + 1);
  EXPECT_EQ(blue_rows(), 200);
  for (int f = 0; f < 60; ++f) draw(t += std::chrono::milliseconds(50));
  EXPECT_EQ(w.stats().painted_pixels - before.painted_pixels, 320u * 200u);
  EXPECT_EQ(w.stats().presented, before.presented + 1);
}

// The vertex and index buffers only grow: a frame with fewer shapes than the last reuses them
// as they are, and a larger one gets room to spare. What each frame paints stays right.
TEST(GlWindow, VertexAndIndexBuffersOnlyGrow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = GlWindow::open({.title = "kavlon buffers", .width = 320, .height = 200, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  // `cells` squares on a 40 x 25 grid of 8-point cells; every frame moves them all a little so
  // that each is painted again.
  auto draw = [&](int cells, int frame) {
    w.poll_events();
    w.begin_frame(0.05f);
    {
      Area area(w.context(), "##buffers", rect_xywh(0, 0, 320, 200));
      area.ui().fill(rect_xywh(0, 0, 320, 200), rgb(0x000000 + frame));
      for (int i = 0; i < cells; ++i) {
        area.ui().fill(rect_xywh(static_cast<float>(i % 40 * 8) + 1, static_cast<float>(i / 40 * 8) + 1, 6, 6),
                       rgb(0xFFFFFF));
      }
    }
    w.end_frame(false);
    return gles3::buffer_sizes();
  };
  const gles3::BufferSizes many = draw(1000, 1);
  // 1000 squares and a background of four vertices and six indices each, 20-byte vertices and
  // 4-byte indices.
  EXPECT_GE(many.vertex, 1001 * 4 * 20);
  EXPECT_GE(many.index, 1001 * 6 * 4);
  for (const int cells : {10, 1, 1100, 10}) {
    const gles3::BufferSizes now = draw(cells, cells);
    EXPECT_EQ(now.vertex, many.vertex) << cells << " squares";
    EXPECT_EQ(now.index, many.index) << cells << " squares";
    const Pixels px = w.read_pixels();
    EXPECT_EQ(px.at(4, 4).r, 255) << cells << " squares";
    EXPECT_EQ(px.at(316, 196).r, cells >= 1000 ? 255 : 0) << cells << " squares";
  }
}

}  // namespace
}  // namespace kavlon::gui
