// The bar at the bottom of the Owner Center and of the guided setup keeps its place when a
// problem line ("Failed to save: ...") shows, so the finger going back to it finds it there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::OwnerHarness;

// The bar stays where the finger left it in the frame a problem line shows and after, and the
// line lies between the page area and the bar.
TEST(OwnerBottomBar, AProblemLineLeavesTheBarWhereItWas) {
  const std::string problem =
      "Failed to save: could not write /home/gabbai/kavlon/config.toml: the folder is read-only\n"
      "The previous configuration was kept.";
  const test::OwnerWindowCase windows[] = {
      {"owner home", test::on_page(OwnerPageId::home), test::kSaveBar},
      {"owner location", test::on_page(OwnerPageId::location), test::kSaveBar},
      {"setup welcome", test::at_setup_step(0), {"BEGIN SETUP", "SET UP LATER"}},
      {"setup location", test::at_setup_step(1), test::kSetupBar},
  };
  for (const gui::Vec2 screen : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    for (const test::OwnerWindowCase& w : windows) {
      SCOPED_TRACE(std::string(w.name) + " at " + std::to_string(static_cast<int>(screen.x)));
      ConfigUi s = test::open_owner_center(test::applied_config(), "/x/config.toml");
      w.prepare(s);
      OwnerHarness h(s, screen);
      std::vector<gui::Rect> before;
      for (const std::string& b : w.bar) before.push_back(h.owner().find(b).rect);
      s.error_message = problem;
      for (int frame = 0; frame < 3; ++frame) {
        h.owner().step(1);
        for (std::size_t i = 0; i < before.size(); ++i) {
          EXPECT_EQ(h.owner().find(w.bar[i]).rect, before[i]) << w.bar[i] << " in frame " << frame;
        }
      }
      // Its first line and its last.
      const gui::PaintItem* first = nullptr;
      const gui::PaintItem* last = nullptr;
      for (const gui::PaintItem& item : h.record().items) {
        if (item.kind != gui::PaintItem::Kind::text) continue;
        if (item.text.starts_with("Failed to save:")) first = &item;
        if (item.text == "The previous configuration was kept.") last = &item;
      }
      ASSERT_NE(first, nullptr);
      ASSERT_NE(last, nullptr);
      EXPECT_LE(last->rect.max.y, before.front().min.y) << "over the bar";
      EXPECT_LE(h.owner().find(s.onboarding ? "guided_step" : "owner_page").rect.max.y, first->rect.min.y)
          << "under the page area";
      s.error_message.reset();
      h.owner().step(1);
      for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(h.owner().find(w.bar[i]).rect, before[i]);
    }
  }
}

}  // namespace
}  // namespace kavlon::owner
