#include <gtest/gtest.h>
#include <imgui.h>

#include "app/status_report.h"
#include "gui/headless.h"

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

}  // namespace
}  // namespace kavlon::app
