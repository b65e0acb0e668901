// The Remote page in a real window, just after a pairing, at the board's two usual screen sizes,
// for a person to look at (owner_remote_*.png in the build folder, from its top, halfway down
// and at its end): every line inside its box, every glyph present.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>

#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "ui/fonts.h"

namespace kavlon::owner {
namespace {

void shoot_remote_page(int width, int height) {
  SCOPED_TRACE(width);
  auto opened = gui::GlWindow::open({"kavlon remote page", width, height, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  config::AppConfig c = test::applied_config();
  c.remote_management.service_url = "https://companion.kavlon-boards.example.org/";
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(OwnerPageId::remote);
  // What a pairing leaves in the working copy and the status line (owner_center/jobs.cpp).
  auto& rm = state.working_config.remote_management;
  rm.enabled = true;
  rm.board_id = "board-7f3a9c2e-41d8-4b6e-9a15-0c2d8e6f4b71";
  rm.board_token = std::string(48, 't');
  state.pairing_status =
      "PAIRING CODE: 482913\nOpen https://companion.kavlon-boards.example.org/companion/ on the owner's phone. Select "
      "Save & Apply on this display after the owner pairs. This code expires at 2030-01-01T00:10:00Z.";
  test::BoardTestSettings settings;
  const auto frame = [&] {
    w.poll_events();
    w.begin_frame();
    TestingInputs testing = settings.inputs();
    (void)draw_owner_window(state, testing);
    w.end_frame(false);
    return w.read_pixels();
  };
  for (int f = 0; f < 3; ++f) frame();
  const auto found = ctx.record().find_widgets("REMOVE REMOTE CONNECTION");
  ASSERT_EQ(found.size(), 1u);
  ImGuiWindow* page_area = ImGui::FindWindowByName(found.front()->window.c_str());
  ASSERT_NE(page_area, nullptr);
  for (const auto& [part, down] : {std::pair{"", 0.0f}, std::pair{"_middle", 0.5f}, std::pair{"_end", 1.0f}}) {
    gui::Pixels px;
    for (int f = 0; f < 4; ++f) {
      ImGui::SetScrollY(page_area, page_area->ScrollMax.y * down);
      px = frame();
    }
    int checked = 0;
    bool code_shown = false;
    for (const gui::PaintItem& item : ctx.record().items) {
      if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with("Owner Center")) continue;
      if (item.rect.max.y <= item.clip.min.y || item.rect.min.y >= item.clip.max.y) continue;  // scrolled away
      ++checked;
      code_shown |= item.text == "PAIRING CODE: 482913";
      EXPECT_LE(item.rect.max.x, item.clip.max.x + 1) << item.text;
      EXPECT_GE(item.rect.min.x, item.clip.min.x - 1) << item.text;
      EXPECT_TRUE(ctx.fonts().has_glyphs(item.family, item.text)) << item.text;
    }
    EXPECT_GT(checked, 10);
    if (down == 1.0f) EXPECT_TRUE(code_shown);
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_remote_" + std::to_string(width) + "x" +
                            std::to_string(height) + part + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }
}

TEST(OwnerWindow, RemotePageWithAPairingCode) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot_remote_page(width, height);
}

}  // namespace
}  // namespace kavlon::owner
