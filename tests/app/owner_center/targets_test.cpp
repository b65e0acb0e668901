// Everything an owner can press in the Owner Center and the guided setup, at 1280 x 720, is at
// least 44 x 44 points (a line of text wide where it is a field or a list): every page, the
// Advanced page with every section open, every step of the setup.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

constexpr float kFinger = 44;

// The controls of the last frame smaller than a finger, described; each control once.
void collect_small(const gui::FrameRecord& record, const std::string& where, std::set<std::string>& seen,
                   std::vector<std::string>& small) {
  using Kind = gui::WidgetItem::Kind;
  for (const gui::WidgetItem& w : record.widgets) {
    if (w.kind == Kind::scroll_area || w.kind == Kind::text_area) continue;
    const std::string name = where + " " + w.window + " " + w.id;
    if (!seen.insert(name).second) continue;
    const bool narrow_ok = w.kind != Kind::button;  // fields, boxes and lists are wider than tall
    if (w.rect.height() < kFinger - 0.5f || (!narrow_ok && w.rect.width() < kFinger - 0.5f)) {
      small.push_back(name + ": " + std::to_string(static_cast<int>(w.rect.width())) + " x " +
                      std::to_string(static_cast<int>(w.rect.height())));
    }
  }
}

TEST(Targets, EveryControlOfEveryPageIsAFingersSize) {
  config::AppConfig applied = applied_config();
  applied.weather.enabled = true;
  applied.payments.enabled = true;
  applied.payments.venmo.enabled = true;
  applied.services.rules.push_back(config::ServiceRule{});
  applied.classes.items.push_back({"20:00", "Gemara"});
  ConfigUi s = open_owner_center(applied, "/x/config.toml");
  OwnerHarness h(s);
  std::set<std::string> seen;
  std::vector<std::string> small;
  for (int page = 0; page < kOwnerPageCount; ++page) {
    s.page = page;
    h.owner().step(2);
    if (page == static_cast<int>(OwnerPageId::advanced)) {
      for (const char* title : {"Backup & transfer", "Testing (not saved)", "Zmanim", "Tefillos (Times)",
                                "Shiurim (Times)", "UI", "Alerts", "Experimental", "Content (Panels)", "Overrides",
                                "Datasets (Offline Content)", "Weather (NWS)", "Branding", "Other"}) {
        h.owner().click(title);
      }
      h.owner().click("Location", {"Advanced"});
    }
    if (page == static_cast<int>(OwnerPageId::location)) h.owner().click("Precise coordinates");
    if (page == static_cast<int>(OwnerPageId::tefillos)) h.owner().click("Calculated times based on zmanim");
    // Down the page a screen at a time: every control is drawn where it can be measured.
    for (int turn = 0; turn < 60; ++turn) {
      collect_small(h.record(), "page " + std::to_string(page), seen, small);
      const gui::WidgetItem* area = h.owner().find_if_any("owner_page");
      if (area == nullptr) break;
      const std::size_t before = seen.size();
      h.owner().swipe("owner_page", {0, -200});
      collect_small(h.record(), "page " + std::to_string(page), seen, small);
      if (seen.size() == before && turn > 0) {
        // Nothing new came into view: the end of the page.
        h.owner().swipe("owner_page", {0, -200});
        collect_small(h.record(), "page " + std::to_string(page), seen, small);
        if (seen.size() == before) break;
      }
    }
  }
  EXPECT_GT(seen.size(), 250u) << "the pages' controls were seen";
  std::printf("owner center: %zu controls measured\n", seen.size());
  for (const std::string& s : small) ADD_FAILURE() << s;
}

TEST(Targets, EveryControlOfEveryGuidedSetupStepIsAFingersSize) {
  config::AppConfig fresh;
  fresh.timezone = "America/New_York";
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  OwnerHarness h(s);
  std::set<std::string> seen;
  std::vector<std::string> small;
  for (int step = 0; step <= 4; ++step) {
    s.onboarding_step = step;
    h.owner().step(2);
    collect_small(h.record(), "step " + std::to_string(step), seen, small);
  }
  EXPECT_GT(seen.size(), 30u) << "the steps' controls were seen";
  std::printf("guided setup: %zu controls measured\n", seen.size());
  for (const std::string& s : small) ADD_FAILURE() << s;
}

}  // namespace
}  // namespace kavlon::owner
