// One wording per action on every page, and the companion service by its own name: every text
// and control of every page (the Advanced page with each section open) is read for the other
// wordings of the same things.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

// Wordings the pages do not use, each beside the one they do.
constexpr std::string_view kOtherWordings[] = {
    "Save changes",  // SAVE & APPLY
    "Browse",        // Choose image
    "Classes",       // Shiurim
    "Zevoz",         // Kavlon Companion
    "Ozediziro",
};

TEST(Wording, EveryPageUsesOneWordingPerAction) {
  config::AppConfig board = applied_config();
  board.payments.enabled = true;
  board.payments.zelle.enabled = true;
  ConfigUi s = open_owner_center(board, "/x/config.toml");
  OwnerHarness h(s);
  int texts = 0;
  bool choose_image = false;
  const auto read_page = [&](const std::string& where) {
    for (const gui::PaintItem& item : h.record().items) {
      if (item.kind != gui::PaintItem::Kind::text) continue;
      ++texts;
      for (std::string_view other : kOtherWordings) EXPECT_EQ(item.text.find(other), std::string::npos) << where << ": " << item.text;
    }
    for (const gui::WidgetItem& w : h.record().widgets) {
      choose_image = choose_image || w.label == "Choose image";
      for (std::string_view other : kOtherWordings) EXPECT_EQ(w.label.find(other), std::string::npos) << where << ": " << w.label;
    }
  };
  for (int page = 0; page < kOwnerPageCount; ++page) {
    s.page = page;
    h.owner().step(2);
    read_page("page " + std::to_string(page));
  }
  s.page = static_cast<int>(OwnerPageId::advanced);
  h.owner().step(2);
  for (const char* title : {"Backup & transfer", "Testing (not saved)", "Zmanim", "Tefillos (Times)", "Shiurim (Times)", "UI",
                            "Alerts", "Experimental", "Content (Panels)", "Overrides", "Datasets (Offline Content)",
                            "Weather (NWS)", "Branding", "Other"}) {
    h.owner().click(title);
    read_page(title);
  }
  EXPECT_GT(texts, 300);  // the pages' texts were read
  EXPECT_TRUE(choose_image);
}

}  // namespace
}  // namespace kavlon::owner
