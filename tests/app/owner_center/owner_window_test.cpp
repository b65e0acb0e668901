// The file picker in a real window, for a person to look at (owner_picker_*.png in the build
// folder): rows a finger can hit, folders and filtered files, every glyph present.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/temp_folder.h"
#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "ui/fonts.h"

namespace kavlon::owner {
namespace {

TEST(OwnerWindow, FilePickerOverTheOwnerCenter) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  kavlon::test::TempFolder dir;
  // Each file holds just "x", so a row can only come from its name. The capital .JPG must still
  // match the filter's "jpg", while notes.txt must not appear.
  for (const char* f : {"assets/logo.png", "assets/Background 1920x1080.JPG", "assets/notes.txt",
                        "assets/payments/zelle.png", "assets/backgrounds/sunset.jpeg"}) {
    kavlon::test::write_file(dir / f, "x");
  }
  auto opened = gui::GlWindow::open({"kavlon picker", 1280, 720, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  config::AppConfig c = test::applied_config();
  ConfigUi state = test::open_owner_center(c, dir / "config.toml");
  pick_file_with_filter(state, "owner_logo", "Image", {"png", "jpg", "jpeg"});
  test::BoardTestSettings settings;
  gui::Pixels px;
  // Runs at least four frames, even when the listing is ready by the second, and then goes on only
  // while it is pending. The cap of 200 makes a listing that never arrives fail the checks below
  // instead of hanging.
  for (int f = 0; f < 200 && (f < 4 || state.file_picker.listing_pending()); ++f) {
    w.poll_events();
    w.begin_frame();
    TestingInputs testing = settings.inputs();
    (void)draw_owner_window(state, testing);
    w.end_frame(false);
    px = w.read_pixels();
    // With this pause the 200 frames leave a pending listing at least one second to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(ctx.record().widgets.empty());
  // An empty list would pass the loop's own checks, so this flag proves the rows were there.
  bool listed = false;
  for (const gui::WidgetItem& item : ctx.record().widgets) {
    if (item.label == "Background 1920x1080.JPG") {
      listed = true;
      EXPECT_GE(item.rect.height(), 44.0f);  // a finger's row
    }
    EXPECT_NE(item.label, "notes.txt");
  }
  EXPECT_TRUE(listed);
  for (const gui::PaintItem& item : ctx.record().items) {
    if (item.kind == gui::PaintItem::Kind::text) {
      EXPECT_TRUE(ctx.fonts().has_glyphs(item.family, item.text)) << item.text;
    }
  }
  // The picture holds the last frame's pixels, the same frame whose record was checked above.
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_picker_1280x720.png";
  EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
}

}  // namespace
}  // namespace kavlon::owner
