#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "app/status_report.h"
#include "gui/gl_window.h"
#include "gui/headless.h"
#include "support/contrast_audit.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/theme.h"

namespace kavlon::app {
namespace {

// The window body pairs every toolkit call (ImGui's asserts are on) and draws something with
// and without issues and test settings; no click means no refresh.
TEST(StatusWindow, DrawsEveryPart) {
  gui::Headless headless;
  StatusReport report;
  report.place_line = "Crown Heights | America/New_York";
  report.rows = {{"Configuration", false, "2 issue(s)"}, {"Zmanim", true, "10 calculated times"}};
  report.issues = {"first", "second"};
  report.effective_date_line = "Effective date: December 18, 2026";
  report.offset_line = "test offset: +1 day(s)";
  report.time_line = "test time: 09:30:00";
  for (const auto& r : {report, StatusReport{}}) {
    bool refresh = true;
    // A new window measures itself in its first frame and shows from the second.
    for (int frame = 0; frame < 2; ++frame) {
      headless.frame([&](gui::Context&) {
        ImGui::SetNextWindowSize(ImVec2(560, 0));
        if (ImGui::Begin("System Status")) refresh = draw_status_window_body(r);
        ImGui::End();
      });
    }
    EXPECT_FALSE(refresh);
    EXPECT_GT(headless.draw_stats().vertices, 100);
  }
}

// Non-space characters of the texts, each drawn as one glyph quad.
int glyphs_in(const std::vector<std::string>& texts) {
  int n = 0;
  for (const auto& t : texts) {
    for (unsigned char c : t) n += c != ' ' ? 1 : 0;
  }
  return n;
}

// Opened as the frame loop opens it, 560 points wide: long details, issues and test settings
// wrap inside the window, so every character is drawn (none cut off at a cell's edge) and no
// glyph lies past the window's right edge.
TEST(StatusWindow, LongTextsWrapInsideTheWindow) {
  gui::Headless headless({1280, 720});
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;  // lines drawn without the font texture
  StatusReport report;
  report.platform = "Linux x86_64";  // drawn as the report has it, whatever the machine
  report.place_line = "Congregation Beth Yosef of the Upper West Side | America/New_York";
  report.rows = {{"Configuration", false, "2 issue(s)"},
                 {"Daily study", false, "No content for effective date"},
                 {"Hayom Yom", false, "No dataset content for effective date"},
                 {"Offline dataset", false,
                  "Offline content covers 2026-01-01 to 2029-12-31; December 17, 2031 is outside that range"}};
  report.issues = {"Weather User-Agent must include real operator contact information.",
                   "Tefillah rule 3 offset must be between -720 and 720 minutes."};
  report.effective_date_line = "Effective date: December 17, 2031";
  report.offset_line = "test offset: +1800 day(s)";
  report.time_line = "test time: 09:30:00";
  for (int frame = 0; frame < 3; ++frame) {
    headless.frame([&](gui::Context&) {
      ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
      if (ImGui::Begin("System Status")) draw_status_window_body(report);
      ImGui::End();
    });
  }
  std::vector<std::string> texts = {"System Status", "Kavlon", "v0.7.2", "|", report.platform, report.place_line,
                                    "Configuration issues", report.effective_date_line, *report.offset_line,
                                    *report.time_line, "Refresh data sources"};
  for (const auto& r : report.rows) texts.insert(texts.end(), {r.label, r.ok ? "OK" : "CHECK", r.detail});
  for (const auto& i : report.issues) texts.push_back("- " + i);

  ImGuiWindow* window = ImGui::FindWindowByName("System Status");
  ASSERT_NE(window, nullptr);
  const float right = window->Pos.x + window->Size.x;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  int quads = 0;
  const ImDrawList* list = window->DrawList;
  for (int v = 0; v < list->VtxBuffer.Size; ++v) {
    const ImDrawVert& vert = list->VtxBuffer[v];
    if (vert.uv.x == white.x && vert.uv.y == white.y) continue;  // shapes, not glyphs
    ++quads;
    EXPECT_LE(vert.pos.x, right) << "a glyph past the window's right edge";
  }
  EXPECT_EQ(quads / 4, glyphs_in(texts));
  EXPECT_LE(window->Size.x, 560);
}

// Every text of the window reads at 4.5:1 or more against what it is drawn on, whatever the
// board's theme: the title, the rows' labels, "OK" and "CHECK" on plain and striped rows, the
// issues, the test settings and the button.
TEST(StatusWindow, EveryTextReadsInEveryTheme) {
  StatusReport report;
  report.place_line = "Crown Heights | America/New_York";
  report.rows = {{"Configuration", false, "2 issue(s)"},
                 {"Zmanim", true, "10 calculated times"},
                 {"Time zone", false, "The time zone UTC does not fit the location 40.7128, -74.006: times would be wrong.",
                  "\u05d0\u05d6\u05d5\u05e8 \u05d4\u05d6\u05de\u05df"},
                 {"Weather", true, "Disabled"}};
  report.issues = {"Weather User-Agent must include real operator contact information."};
  report.effective_date_line = "Effective date: December 18, 2026";
  report.offset_line = "test offset: +1 day(s)";
  report.time_line = "test time: 09:30:00";
  double lowest = 21;
  for (config::ThemePreset theme :
       {config::ThemePreset::heritage, config::ThemePreset::classic_dark, config::ThemePreset::steel_blue,
        config::ThemePreset::forest, config::ThemePreset::high_contrast, config::ThemePreset::paper_light}) {
    SCOPED_TRACE(std::string(config::enum_name(theme)));
    gui::Headless headless({1280, 720});
    headless.context().set_recording(true);
    ui::install_style(headless.context(), theme);
    for (int frame = 0; frame < 3; ++frame) {
      headless.frame([&](gui::Context&) {
        bool open = true;
        (void)draw_system_status_window(report, &open);
      });
    }
    const auto runs = kavlon::test::measure_text_contrast(*headless.draw_data(), headless.context().record(),
                                                          headless.context().display_size());
    EXPECT_GT(runs.size(), 20u);  // the audit saw the window's texts
    for (const kavlon::test::TextContrast& run : runs) {
      lowest = std::min(lowest, run.ratio);
      EXPECT_GE(run.ratio, 4.5) << kavlon::test::describe(run);
    }
  }
  std::printf("system status: lowest contrast %.2f:1\n", lowest);
}

// A shul in Jerusalem on a computer set to UTC, the zone left empty, the System Status window
// over the sample board at the board's three usual sizes (status_zone_<size>.png in the build
// folder, for a person to look at): the zone row says CHECK and why, whole, inside the window.
TEST(AppWindow, SystemStatusNamesAZoneThatDoesNotFitThePlace) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  using namespace std::chrono;
  test::ScopedTz utc("UTC");
  test::TempFolder folder;
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    SCOPED_TRACE(width);
    auto opened = gui::GlWindow::open({"kavlon status", width, height, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    w.context().set_recording(true);
    AppHooks hooks;
    attach_board(hooks, w.context());
    config::AppConfig c;
    c.onboarding_completed = true;
    c.sample_mode = true;
    c.location.name = "Jerusalem";
    c.location.latitude = 31.7683;
    c.location.longitude = 35.2137;
    c.location.israel = true;
    KavlonApp app(c, folder / "config.toml", std::move(hooks));
    const auto steady = steady_clock::now();
    const data::UtcInstant at{sys_days(year{2026} / 12 / 17) + hours(9)};
    gui::Pixels px;
    for (int f = 0; f < 8; ++f) {
      FrameInput in;
      in.time_step_s = 0.05f;
      in.toolkit_time_s = 0.05 * f;
      in.now_steady = steady + milliseconds(50 * f);
      in.now_utc = at + milliseconds(50 * f);
      w.poll_events();
      w.begin_frame(in.time_step_s);
      app.update(in);
      if (app.display_data()) {
        const StatusReport report = compute_status_report(app.config(), *app.display_data(), 0, std::nullopt,
                                                           year{2026} / 12 / 17);
        bool open = true;
        (void)draw_system_status_window(report, &open);
      }
      w.end_frame(false);
      app.end_frame();
      px = w.read_pixels();
    }
    const gui::FrameRecord& record = w.context().record();
    EXPECT_FALSE(record.find_text("CHECK").empty());
    EXPECT_FALSE(record.find_text(running_platform()).empty());
    // The misfit, wrapped over lines of the window, each inside it.
    ImGuiWindow* window = ImGui::FindWindowByName("System Status");
    ASSERT_NE(window, nullptr);
    std::string zone_text;
    for (const gui::PaintItem& item : record.items) {
      if (item.kind != gui::PaintItem::Kind::text || !item.layer.starts_with("System Status")) continue;
      EXPECT_LE(item.rect.max.x, item.clip.max.x + 1) << item.text;
      if (!zone_text.empty() || item.text.starts_with("This computer's")) zone_text += item.text + " ";
    }
    EXPECT_TRUE(zone_text.starts_with("This computer's time zone UTC does not fit the location 31.7683, 35.2137: "
                                      "times would be wrong. Choose the place's time zone, such as Asia/Jerusalem."))
        << zone_text;
    const std::string out =
        std::string(KAVLON_BINARY_DIR) + "/status_zone_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }
}

}  // namespace
}  // namespace kavlon::app
