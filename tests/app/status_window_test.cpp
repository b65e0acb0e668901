#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "app/status_report.h"
#include "gui/headless.h"
#include "support/contrast_audit.h"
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
  std::vector<std::string> texts = {"System Status", "Kavlon", "v0.7.2", "|", "Linux ARM64", report.place_line,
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

}  // namespace
}  // namespace kavlon::app
