// Every text of the Owner Center and the guided setup reads against what it is drawn on, in
// every theme's toolkit style: a contrast ratio of at least 4.5:1, measured over the frame's
// paint. Each page is drawn with texts of every kind showing (problems, status lines, notes) and
// scrolled from its top to its end; the Advanced page with every section open.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "app/owner_center/guided_setup.h"
#include "support/contrast_audit.h"
#include "owner_test_support.h"
#include "ui/theme.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::BoardTestSettings;
using test::open_owner_center;

constexpr double kLeast = 4.5;

constexpr config::ThemePreset kThemes[] = {config::ThemePreset::heritage,     config::ThemePreset::classic_dark,
                                           config::ThemePreset::steel_blue,   config::ThemePreset::forest,
                                           config::ThemePreset::high_contrast, config::ThemePreset::paper_light};

// A board with something to say on every page: a refused link, a zone far from the place,
// weather without a contact, status lines of every job.
config::AppConfig talkative_board() {
  config::AppConfig c = applied_config();
  c.timezone = "Asia/Tokyo";
  c.payments.enabled = true;
  c.payments.venmo.enabled = true;
  c.payments.venmo.payment_url = "https://pay.example/shul";
  c.payments.cash_app.enabled = true;
  c.payments.cash_app.payment_url = "$12";
  c.payments.paypal.enabled = true;
  c.payments.paypal.payment_url = "https://paypal.me/shul";
  c.payments.zelle.payment_url = "";
  c.payments.zelle.qr_image = "";
  c.payments.gateway_enabled = true;
  c.experimental.web_embed_enabled = true;
  c.experimental.web_embed_url = "https://example.org/live";
  c.weather.enabled = true;
  c.weather.user_agent = "Kavlon/0.1 (set contact in config.toml)";
  c.services.mincha.push_back("7pm");
  c.services.rules.push_back(config::ServiceRule{});
  c.remote_management.board_token = "token";
  c.remote_management.board_id = "board-1";
  return c;
}

void say_everything(ConfigUi& s) {
  s.zip_status = std::string(kZipLookupFailedText);
  s.pairing_status = "PAIRING CODE: 123456\nOpen https://kavlon.example/companion/ on the owner's phone.";
  s.qr_import_status = "QR image must be a PNG or JPEG.";
  s.backup_status = "Setup loaded. Review it, then select Save & Apply.";
  s.testing_status = "Test time set.";
  s.error_message = "Failed to save: read-only file system";
}

class AuditedWindow {
 public:
  AuditedWindow(ConfigUi& state, config::ThemePreset theme)
      : headless_({1280, 720}), state_(&state), driver_(headless_, [this](gui::Context&) {
          TestingInputs testing = settings_.inputs();
          (void)draw_owner_window(*state_, testing);
        }) {
    ui::install_style(headless_.context(), theme);
    driver_.step(2);
  }
  gui::Driver& owner() { return driver_; }

  // Draws the window without a pointer over it (nothing hovered), scrolls the window's scroll
  // area from its top to its end, and returns every text run that reads below the limit.
  std::vector<std::string> audit(const std::string& where) {
    std::vector<std::string> failures;
    for (int step = 0;; ++step) {
      frame();
      ImGuiWindow* area = scroll_area();
      const float height = area != nullptr ? area->InnerRect.GetHeight() : 0;
      if (area != nullptr) ImGui::SetScrollY(area, std::min(area->ScrollMax.y, step * height * 0.8f));
      frame();
      frame();
      const auto runs = kavlon::test::measure_text_contrast(*headless_.draw_data(), headless_.context().record(),
                                                    headless_.context().display_size());
      for (const kavlon::test::TextContrast& run : runs) {
        ++runs_seen;
        lowest = std::min(lowest, run.ratio);
        if (run.ratio < kLeast && !run.over_image) failures.push_back(where + ": " + kavlon::test::describe(run));
      }
      if (area == nullptr || area->Scroll.y >= area->ScrollMax.y || step > 40) break;
    }
    return failures;
  }

  int runs_seen = 0;
  double lowest = 21;

 private:
  void frame() {
    headless_.frame([this](gui::Context&) {
      TestingInputs testing = settings_.inputs();
      (void)draw_owner_window(*state_, testing);
    });
  }
  // The page's or step's scroll area, found by its recorded name: the toolkit names the window
  // by its id alone.
  ImGuiWindow* scroll_area() {
    for (const gui::WidgetItem& item : headless_.context().record().widgets) {
      if (item.kind != gui::WidgetItem::Kind::scroll_area || (item.label != "owner_page" && item.label != "guided_step")) {
        continue;
      }
      for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && w->ChildId == item.imgui_id) return w;
      }
    }
    return nullptr;
  }

  gui::Headless headless_;
  ConfigUi* state_;
  BoardTestSettings settings_;
  gui::Driver driver_;
};

TEST(Contrast, EveryOwnerCenterPageReadsInEveryTheme) {
  std::vector<std::string> failures;
  double lowest = 21;
  int runs = 0;
  for (config::ThemePreset theme : kThemes) {
    ConfigUi s = open_owner_center(talkative_board(), "/x/config.toml");
    s.timezone_input = "Asia/Tokyo";
    say_everything(s);
    AuditedWindow w(s, theme);
    for (int page = 0; page < kOwnerPageCount; ++page) {
      s.page = page;
      w.owner().step(2);
      if (page == static_cast<int>(OwnerPageId::advanced)) {
        for (const char* title : {"Backup & transfer", "Testing (not saved)", "Zmanim", "Tefillos (Times)",
                                  "Shiurim (Times)", "UI", "Alerts", "Experimental", "Content (Panels)", "Overrides",
                                  "Datasets (Offline Content)", "Weather (NWS)", "Branding", "Other"}) {
          w.owner().click(title);
        }
        w.owner().click("Location", {"Advanced"});
      }
      if (page == static_cast<int>(OwnerPageId::location)) w.owner().click("Precise coordinates");
      if (page == static_cast<int>(OwnerPageId::tefillos)) w.owner().click("Calculated times based on zmanim");
      const auto found = w.audit(std::string(config::enum_name(theme)) + " page " + std::to_string(page));
      failures.insert(failures.end(), found.begin(), found.end());
    }
    // The list of problems over the window.
    w.owner().click("issue_count");
    const auto listed = w.audit(std::string(config::enum_name(theme)) + " problem list");
    failures.insert(failures.end(), listed.begin(), listed.end());
    lowest = std::min(lowest, w.lowest);
    runs += w.runs_seen;
  }
  EXPECT_GT(runs, 10000);  // the audit saw the pages' texts, scrolled through to their ends
  for (const std::string& f : failures) ADD_FAILURE() << f;
  std::printf("owner center: %d text runs, lowest contrast %.2f:1\n", runs, lowest);
}

TEST(Contrast, EveryGuidedSetupStepReadsInEveryTheme) {
  std::vector<std::string> failures;
  double lowest = 21;
  for (config::ThemePreset theme : kThemes) {
    config::AppConfig applied = talkative_board();
    applied.onboarding_completed = false;
    ConfigUi s = ConfigUi::create(applied, "/x/config.toml");
    say_everything(s);
    AuditedWindow w(s, theme);
    for (int step = 0; step <= 4; ++step) {
      s.onboarding_step = step;
      w.owner().step(2);
      const auto found = w.audit(std::string(config::enum_name(theme)) + " step " + std::to_string(step));
      failures.insert(failures.end(), found.begin(), found.end());
    }
    // The ready check when all is well.
    s.working_config = applied_config();
    s.timezone_input = "America/New_York";
    const auto ready = w.audit(std::string(config::enum_name(theme)) + " ready");
    failures.insert(failures.end(), ready.begin(), ready.end());
    lowest = std::min(lowest, w.lowest);
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
  std::printf("guided setup: lowest contrast %.2f:1\n", lowest);
}

}  // namespace
}  // namespace kavlon::owner
