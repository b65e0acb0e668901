// A 4K screen is a high-density one: the board, the Owner Center, the display controls and the
// System Status window drawn at 3840x2160 are the 1920x1080 ones at twice the pixels. The
// screenshots (high_density_*.png in the build folder) are left for a person to look at: at
// full size the 4K ones must be crisp.

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "app/status_report.h"
#include "gui/gl_window.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

struct Shots {
  gui::Pixels board, owner, status;
};

// One sample board at a fixed time, shot three times: alone with the display controls, with
// the Owner Center open over it, and with the System Status window over it.
Shots take_shots(int width, int height, const std::filesystem::path& folder) {
  Shots shots;
  auto opened = gui::GlWindow::open({"kavlon density", width, height, false, false});
  EXPECT_TRUE(opened.ok()) << opened.error();
  if (!opened.ok()) return shots;
  gui::GlWindow& w = **opened;
  AppHooks hooks;
  attach_board(hooks, w.context());
  config::AppConfig c;
  c.onboarding_completed = true;
  c.sample_mode = true;
  c.timezone = "America/New_York";
  c.location.name = "Crown Heights, Brooklyn";
  KavlonApp app(c, folder / "config.toml", std::move(hooks));
  const auto steady = steady_clock::now();
  const data::UtcInstant utc{sys_days(year{2026} / 12 / 17) + hours(17)};
  for (int f = 0; f < 14; ++f) {
    FrameInput in;
    in.owner_center_toggle = f == 4 || f == 8;
    in.time_step_s = 0.05f;
    in.toolkit_time_s = 0.05 * f;
    in.now_steady = steady + milliseconds(50 * f);
    in.now_utc = utc + milliseconds(50 * f);
    w.poll_events();
    w.begin_frame(in.time_step_s);
    app.update(in);
    if (f >= 8) {
      // Opened as the frame loop opens it.
      const StatusReport report = compute_status_report(app.config(), *app.display_data(), 0, std::nullopt,
                                                         year{2026} / 12 / 17);
      ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
      if (ImGui::Begin("System Status")) draw_status_window_body(report);
      ImGui::End();
    }
    w.end_frame(false);
    app.end_frame();
    if (f == 3) shots.board = w.read_pixels();
    if (f == 7) shots.owner = w.read_pixels();
    if (f == 13) shots.status = w.read_pixels();
  }
  return shots;
}

// `big` halved by averaging each 2 x 2 block.
gui::Pixels halved(const gui::Pixels& big) {
  gui::Pixels out;
  out.width = big.width / 2;
  out.height = big.height / 2;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int ch = 0; ch < 4; ++ch) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            sum += big.rgba[(static_cast<std::size_t>(2 * y + dy) * big.width + 2 * x + dx) * 4 + ch];
          }
        }
        out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + ch] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

struct Difference {
  double mean = 0;      // mean absolute difference per colour channel, of 255
  double far = 0;       // share of pixels with a channel more than 64 apart
};

Difference compare(const gui::Pixels& a, const gui::Pixels& b) {
  Difference d;
  const std::size_t n = static_cast<std::size_t>(a.width) * a.height;
  std::uint64_t sum = 0, far = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int worst = 0;
    for (int ch = 0; ch < 3; ++ch) {
      const int diff = std::abs(int(a.rgba[i * 4 + ch]) - int(b.rgba[i * 4 + ch]));
      sum += static_cast<std::uint64_t>(diff);
      worst = std::max(worst, diff);
    }
    far += worst > 64 ? 1 : 0;
  }
  d.mean = static_cast<double>(sum) / (3.0 * n);
  d.far = static_cast<double>(far) / n;
  return d;
}

TEST(AppWindow, A4KScreenShowsThe1080pBoardAndWindowsAtTwiceThePixels) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  const Shots hd = take_shots(1920, 1080, dir / "hd");
  const Shots uhd = take_shots(3840, 2160, dir / "uhd");
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/high_density_";
  const std::array<std::pair<const char*, std::pair<const gui::Pixels*, const gui::Pixels*>>, 3> cases = {
      {{"board", {&hd.board, &uhd.board}}, {"owner", {&hd.owner, &uhd.owner}}, {"status", {&hd.status, &uhd.status}}}};
  for (const auto& [name, pair] : cases) {
    SCOPED_TRACE(name);
    const gui::Pixels& small = *pair.first;
    const gui::Pixels& big = *pair.second;
    ASSERT_EQ(small.width, 1920);
    ASSERT_EQ(big.width, 3840);
    ASSERT_EQ(big.height, 2160);
    EXPECT_TRUE(gui::save_png(out + name + "_1920x1080.png", small).ok());
    EXPECT_TRUE(gui::save_png(out + name + "_3840x2160.png", big).ok());
    const gui::Pixels down = halved(big);
    EXPECT_TRUE(gui::save_png(out + name + "_3840x2160_halved.png", down).ok());
    // Text is baked at another size, so glyph edges and the odd advance differ a little.
    const Difference d = compare(small, down);
    EXPECT_LT(d.mean, 4.5);
    EXPECT_LT(d.far, 0.03);
  }
}

}  // namespace
}  // namespace kavlon::app
