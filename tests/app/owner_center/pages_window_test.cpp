// The weekly content and donations pages and every Advanced section in a real window, for a
// person to look at (owner_<page>_*.png in the build folder): each section is opened alone and
// the page scrolled through it a screenful at a time. In every shot the text lies within its
// box sideways and has all its glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/gl_window.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"
#include "ui/fonts.h"

namespace kavlon::owner {
namespace {

using gui::WidgetItem;

// Drives the Owner Center in a real window with the headless frames' input: the pointer and
// the scrolling are the test's, the pixels are the window's.
class WindowRun {
 public:
  WindowRun(gui::GlWindow& w, ConfigUi& state) : w_(w), ctx_(w.context()), state_(state) {
    w_.poll_events();
    w_.begin_frame();  // the first frame through the window sets up its renderer
    draw();
    w_.end_frame(false);
    frames(3);
  }

  void frames(int n, gui::FrameInput input = {}) {
    for (int i = 0; i < n; ++i) {
      ctx_.begin_headless_frame(input);
      draw();
      w_.end_frame(false);
    }
  }

  const gui::FrameRecord& record() const { return ctx_.record(); }

  // The control whose visible label, or given label ("##theme"), is `label`.
  const WidgetItem* find(std::string_view label, std::string_view kind_scope = "") const {
    for (const WidgetItem& w : record().widgets) {
      if (w.label != label && w.id != label) continue;
      if (!kind_scope.empty() && std::find(w.scope.begin(), w.scope.end(), kind_scope) == w.scope.end()) continue;
      return &w;
    }
    return nullptr;
  }

  // Scrolls until the control with this toolkit id is in view.
  void reveal(std::uint32_t imgui_id) {
    ctx_.set_reveal_target(imgui_id);
    frames(2);
    ctx_.set_reveal_target(0);
    frames(1);
  }

  void click(std::string_view label, std::string_view scope = "") {
    const WidgetItem* w = find(label, scope);
    ASSERT_NE(w, nullptr) << label;
    reveal(w->imgui_id);
    w = find(label, scope);
    ASSERT_NE(w, nullptr) << label;
    const gui::Vec2 at = w->visible.center();
    // The pointer rests a moment on its way, as a hand does: a click right on what the last one
    // brought there would be one tap landing twice.
    frames(1, {.time_step = 0.6f, .mouse = at});
    frames(1, {.mouse = at, .mouse_down = true});
    frames(3, {.mouse = at});
  }

  // Checks what is painted now and saves it as `name`_{width}x{height}.png.
  void shoot(const std::string& name) {
    int checked = 0;
    for (const gui::PaintItem& item : record().items) {
      if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with("Owner Center")) continue;
      if (item.rect.max.y <= item.clip.min.y || item.rect.min.y >= item.clip.max.y) continue;  // scrolled away
      ++checked;
      EXPECT_LE(item.rect.max.x, item.clip.max.x + 1) << name << ": " << item.text;
      EXPECT_GE(item.rect.min.x, item.clip.min.x - 1) << name << ": " << item.text;
      EXPECT_TRUE(ctx_.fonts().has_glyphs(item.family, item.text)) << name << ": " << item.text;
    }
    EXPECT_GT(checked, 5) << name;
    const gui::Vec2 size = ctx_.display_size();
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_" + name + "_" +
                            std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                            ".png";
    EXPECT_TRUE(gui::save_png(out, w_.read_pixels()).ok()) << out;
  }

  // Shoots the controls from `first` (an index into the record's widgets) to `end`, a
  // screenful at a time: each next shot centres the first control still below the page area.
  void shoot_through(const std::string& name, std::size_t first, std::size_t end) {
    reveal(record().widgets.at(first).imgui_id);
    shoot(name + "_1");
    for (int n = 2; n < 24; ++n) {
      const WidgetItem* area = find_area();
      ASSERT_NE(area, nullptr);
      const auto& widgets = record().widgets;
      const WidgetItem* below = nullptr;
      for (std::size_t i = first; i < std::min(end, widgets.size()); ++i) {
        // Only the page area's own controls (not the save bar under it, nor a popup).
        if (widgets[i].kind == WidgetItem::Kind::scroll_area || widgets[i].in_popup ||
            !widgets[i].window.starts_with("Owner Center/")) {
          continue;
        }
        if (widgets[i].rect.max.y > area->visible.max.y + 1) {
          below = &widgets[i];
          break;
        }
      }
      if (below == nullptr) return;
      reveal(below->imgui_id);
      shoot(name + "_" + std::to_string(n));
    }
  }

  const WidgetItem* find_area() const {
    for (const WidgetItem& w : record().widgets) {
      if (w.kind == WidgetItem::Kind::scroll_area && w.label == "owner_page") return &w;
    }
    return nullptr;
  }

 private:
  void draw() {
    TestingInputs testing = settings_.inputs();
    (void)draw_owner_window(state_, testing);
  }

  gui::GlWindow& w_;
  gui::Context& ctx_;
  ConfigUi& state_;
  test::BoardTestSettings settings_;
};

// A board with something in every list and a few warnings to show.
config::AppConfig filled_board() {
  config::AppConfig c = test::applied_config();
  c.content.mispalelim_he = {"ר' משה בן שרה\nמרת חנה בת רבקה", "Reb Yosef ben Leah"};
  c.ticker_text = "Kiddush after davening in the main hall";
  c.payments.enabled = true;
  c.payments.gateway_enabled = true;
  c.payments.venmo.enabled = true;
  c.payments.venmo.payment_url = "https://venmo.com/u/shul";
  c.payments.paypal.enabled = true;
  c.payments.paypal.payment_url = "http://paypal.me/shul";
  c.payments.custom.enabled = true;
  c.payments.custom.qr_image_data = "data:image/png;base64," + std::string(4000, 'A');
  c.experimental.web_embed_enabled = true;
  c.ui.font.preset = config::FontPreset::custom;
  c.services.rules = {config::ServiceRule{}};
  return c;
}

TEST(OwnerWindow, PagesAndAdvancedSectionsReadInTheirBoxes) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  kavlon::test::TempFolder dir;
  kavlon::test::write_file(dir / "assets/payments/zelle.png", "x");
  kavlon::test::write_file(dir / "assets/logos/crest.png", "x");
  kavlon::test::ScopedWorkingFolder cwd(dir.path());
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(width);
    auto opened = gui::GlWindow::open({"kavlon owner pages", width, height, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    w.context().set_recording(true);
    ui::install_fonts(w.context(), config::FontConfig{});
    ConfigUi state = test::open_owner_center(filled_board(), dir / "config.toml");
    state.qr_import_status = "QR image imported. Select Save & Apply to show it on the board.";
    state.zip_status = "Updated location from ZIP 11213";
    state.testing_status = "Jumped to 2 minutes before Sof Zman Krias Shema.";
    state.backup_status = "Pasted setup has 2 issue(s): Latitude must be between -90 and 90.; Mincha time \"25:00\" "
                          "must use HH:MM (24-hour).";
    state.paste_input = "[location]\nlatitude = 95.0";
    WindowRun run(w, state);

    for (const auto& [page, name] : {std::pair{OwnerPageId::weekly_content, "weekly"}, {OwnerPageId::donations, "donations"}}) {
      state.page = static_cast<int>(page);
      run.frames(3);
      if (page == OwnerPageId::weekly_content) run.click("Manual fallback content");
      const auto& widgets = run.record().widgets;
      const auto in_page = std::find_if(widgets.begin(), widgets.end(),
                                        [](const WidgetItem& w) { return w.window.starts_with("Owner Center/"); });
      ASSERT_NE(in_page, widgets.end());
      run.shoot_through(name, static_cast<std::size_t>(in_page - widgets.begin()), widgets.size());
    }

    state.page = static_cast<int>(OwnerPageId::advanced);
    run.frames(3);
    std::vector<std::string> titles;
    for (const WidgetItem& item : run.record().widgets) {
      if (item.kind == WidgetItem::Kind::section) titles.push_back(item.label);
    }
    ASSERT_EQ(titles.size(), 15u);
    for (std::size_t s = 0; s < titles.size(); ++s) {
      run.click(titles[s], "Advanced");
      // The section's controls: after its title, up to the next one.
      const auto& widgets = run.record().widgets;
      std::size_t first = widgets.size();
      for (std::size_t i = 0; i < widgets.size() && first == widgets.size(); ++i) {
        if (widgets[i].kind == WidgetItem::Kind::section && widgets[i].label == titles[s]) first = i;
      }
      std::size_t end = widgets.size();
      for (std::size_t i = first + 1; i < widgets.size() && end == widgets.size(); ++i) {
        if (widgets[i].kind == WidgetItem::Kind::section) end = i;
      }
      EXPECT_GT(end, first + 1) << titles[s] << " shows nothing";
      std::string slug = "advanced_" + std::to_string(s + 1);
      run.shoot_through(slug, first, end);
      run.click(titles[s], "Advanced");  // closed again, so the next section is shot alone
    }
    // An open drop-down list reads as its closed box does.
    run.click("UI", "Advanced");
    run.click("##theme");
    run.shoot("advanced_theme_list");
  }
}

// What an owner sees after pressing a button stays by it: an import's message beside Venmo's
// "Choose QR image..." (owner_donations_import_message_*.png), and a long pasted setup with
// Hebrew names whose reading order scrolls in its own box, "Validate & load pasted setup" just
// under it (owner_backup_long_paste_*.png).
TEST(OwnerWindow, MessagesAndLongPastesStayByTheirButtons) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = gui::GlWindow::open({"kavlon owner messages", 1280, 720, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  w.context().set_recording(true);
  ui::install_fonts(w.context(), config::FontConfig{});
  config::AppConfig c = filled_board();
  c.ui.font.preset = config::FontPreset::noto_sans_hebrew;
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(OwnerPageId::donations);
  state.qr_import_status = "Unable to decode QR image: the PNG ends before its last chunk";
  state.qr_import_status_method = config::PaymentMethod::Venmo;
  std::string names;
  for (int i = 1; i <= 60; ++i) names += "ר' משה בן שרה " + std::to_string(i) + "\n";
  c.content.mispalelim_he = {names, names};
  state.paste_input = *c.to_toml();
  WindowRun run(w, state);

  run.click("Use a QR image instead of a payment URL", "Venmo");
  const auto message = run.record().find_text(*state.qr_import_status);
  ASSERT_EQ(message.size(), 1u);
  const WidgetItem* button = run.find("Choose QR image...", "Venmo");
  ASSERT_NE(button, nullptr);
  EXPECT_LT(std::abs(message.front()->rect.center().y - button->rect.center().y), button->rect.height());
  run.shoot("donations_import_message");

  state.page = static_cast<int>(OwnerPageId::advanced);
  run.frames(3);
  run.click("Backup & transfer", "Advanced");
  run.reveal(run.find("Validate & load pasted setup")->imgui_id);
  const WidgetItem* paste = run.find("##paste_input");
  ASSERT_NE(paste, nullptr);
  EXPECT_GT(paste->visible.height(), 0) << "the paste area is in sight with its button";
  run.shoot("backup_long_paste");
}

// Zone descriptions and place names with letters beyond Latin-1 ("Mangghystaū", "Aqtöbe") in
// the zone list and the place field (owner_location_zone_list_*.png): every letter drawn, none
// as "?".
TEST(OwnerWindow, ZoneAndPlaceNamesDrawEveryLetter) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto opened = gui::GlWindow::open({"kavlon owner zones", 1280, 720, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  w.context().set_recording(true);
  ui::install_fonts(w.context(), config::FontConfig{});
  config::AppConfig c = test::applied_config();
  c.location.name = "Mangghystaū";
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(OwnerPageId::location);
  state.timezone_input = "Asia/Aq";
  WindowRun run(w, state);
  run.click("##timezone_choice");
  // The field and the list's entries are the toolkit's own controls, drawn in the
  // proportional family.
  std::vector<std::string> named;
  for (const WidgetItem& item : run.record().widgets) {
    for (const std::string& text : {item.label, item.value}) {
      if (text.find("Mangghystaū") == std::string::npos) continue;
      named.push_back(text);
      EXPECT_TRUE(w.context().fonts().has_glyphs(gui::kProportional, text)) << text;
    }
  }
  EXPECT_EQ(named, (std::vector<std::string>{"Mangghystaū", "Asia/Aqtau \u2014 Mangghystaū/Mankistau"}));
  run.shoot("location_zone_list");
}

}  // namespace
}  // namespace kavlon::owner
