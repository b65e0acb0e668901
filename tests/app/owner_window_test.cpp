// The Owner Center over the live board in a real window: F1 opens it, its text lies inside its
// boxes and has every glyph, and screenshots (owner_home_*.png in the build folder) are left
// for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "app/owner_center/owner_window_shots.h"
#include "gui/gl_window.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

TEST(AppWindow, F1OpensTheOwnerCenterOverTheLiveBoard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(width);
    auto opened = gui::GlWindow::open({"kavlon owner", width, height, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    gui::Context& ctx = w.context();
    ctx.set_recording(true);
    AppHooks hooks;
    attach_board(hooks, ctx);
    config::AppConfig c;
    c.onboarding_completed = true;
    c.sample_mode = true;
    c.timezone = "America/New_York";
    c.location.name = "Crown Heights, Brooklyn";
    KavlonApp app(c, dir / "config.toml", std::move(hooks));
    gui::Pixels px;
    for (int f = 0; f < 8; ++f) {
      w.poll_events();
      w.begin_frame();
      FrameInput in;
      in.owner_center_toggle = f == 2;
      app.update(in);
      w.end_frame(false);
      app.end_frame();
      if (f == 1) {
        EXPECT_TRUE(ctx.record().find_text("OWNER CENTER").empty());  // the board alone
        EXPECT_FALSE(ctx.record().items.empty());
      }
    }
    px = w.read_pixels();
    ASSERT_TRUE(app.owner_center_open());
    const auto title = ctx.record().find_text("OWNER CENTER");
    ASSERT_EQ(title.size(), 1u);
    // Paper under the masthead's title, as painted.
    const auto paper = px.at(static_cast<int>(title.front()->rect.min.x) - 6, static_cast<int>(title.front()->rect.center().y));
    EXPECT_EQ((std::array{paper.r, paper.g, paper.b}), (std::array<std::uint8_t, 3>{0xEC, 0xEB, 0xE0}));
    // Every line of the Owner Center's text lies within its box sideways and has its glyphs.
    // (Finger-sized controls leave room for ten lines at this size.)
    EXPECT_GE(owner::test::expect_texts_inside_their_boxes(ctx, "Owner Center").size(), 10u);
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_home_" + std::to_string(width) + "x" +
                            std::to_string(height) + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }
}

// The Owner Center opening over the board, scrolling and closing again is repainted only where
// it changed, yet looks exactly like frames painted whole: two windows run twin applications
// on the same input and clock, one painting only the damaged parts, one everything.
TEST(AppWindow, TheOwnerCenterPaintedInPartsMatchesItPaintedWhole) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  struct Twin {
    std::unique_ptr<gui::GlWindow> window;
    std::unique_ptr<KavlonApp> app;
  };
  config::AppConfig c;
  c.onboarding_completed = true;
  c.sample_mode = true;
  c.timezone = "America/New_York";
  std::array<Twin, 2> twins;
  for (int i = 0; i < 2; ++i) {
    auto opened = gui::GlWindow::open(
        {.title = "kavlon owner damage", .width = 1280, .height = 720, .vsync = false, .full_redraw = i == 1});
    ASSERT_TRUE(opened.ok()) << opened.error();
    twins[i].window = std::move(opened).value();
    AppHooks hooks;
    attach_board(hooks, twins[i].window->context());
    twins[i].app = std::make_unique<KavlonApp>(c, dir / ("board" + std::to_string(i)) / "config.toml", std::move(hooks));
  }
  const auto steady = std::chrono::steady_clock::now();
  const auto utc = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  for (int f = 0; f < 14; ++f) {
    SCOPED_TRACE(f);
    FrameInput in;
    in.owner_center_toggle = f == 3;
    in.page_down = f == 6 ? 1 : 0;
    in.escape = f == 10;
    in.interaction = in.owner_center_toggle || in.page_down > 0 || in.escape;
    in.time_step_s = 0.25f;
    in.now_steady = steady + std::chrono::milliseconds(250 * f);
    in.now_utc = utc + std::chrono::milliseconds(250 * f);
    std::array<gui::Pixels, 2> px;
    for (std::size_t i = 0; i < twins.size(); ++i) {
      Twin& t = twins[i];
      t.window->poll_events();
      t.window->begin_frame(in.time_step_s);
      in.toolkit_time_s = 0.25 * f;
      t.app->update(in);
      t.window->end_frame(true);
      t.app->end_frame();
      px[i] = t.window->read_pixels();
    }
    EXPECT_EQ(twins[0].app->owner_center_open(), f >= 3 && f < 10);
    std::size_t differ = 0;
    for (std::size_t p = 0; p < px[0].rgba.size(); p += 4) {
      differ += !std::equal(&px[0].rgba[p], &px[0].rgba[p] + 3, &px[1].rgba[p]);
    }
    ASSERT_EQ(px[0].rgba.size(), px[1].rgba.size());
    ASSERT_EQ(differ, 0u);
  }
  EXPECT_LT(twins[0].window->stats().painted_pixels, twins[1].window->stats().painted_pixels);
}

}  // namespace
}  // namespace kavlon::app
