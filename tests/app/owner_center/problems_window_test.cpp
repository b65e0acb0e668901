// Every page of the Owner Center in a real window at the board's two usual screen sizes, with
// one problem on the Donations page (a campaign board ID the gateway refuses) and one on the
// Location page (a zone far from the place), for a person to look at:
// owner_problems_<page>_<size>[_middle|_end].png in the build folder. The page buttons of both
// pages carry the count, and each page names its problem at the field.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/owner_center/pages/pages.h"
#include "owner_window_shots.h"

namespace kavlon::owner {
namespace {

config::AppConfig board_with_two_problems() {
  config::AppConfig c = test::applied_config();
  c.timezone = "Asia/Tokyo";  // Crown Heights keeps New York's coordinates
  c.payments.enabled = true;
  c.payments.gateway_enabled = true;
  c.payments.board_id = "main board";
  return c;
}

TEST(OwnerWindow, ProblemsAreMarkedOnTheirPagesAndButtons) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  // The two problems, as validation names them.
  const config::AppConfig board = board_with_two_problems();
  ASSERT_EQ(board.validation_errors(),
            std::vector<std::string>{"Payment board ID must contain 1-64 letters, numbers, hyphens, or underscores."});
  ASSERT_EQ(board.validation_warnings().size(), 1u);

  const auto pages = owner_pages();
  // Something each page draws in its scrolling area, by which the pictures find that area.
  const char* inside[] = {"WHAT WOULD YOU LIKE TO UPDATE?", "TEFILLAH SCHEDULE", "SHIURIM", "WEEKLY NAMES AND NOTICES",
                          "DONATION QR CODES", "APPEARANCE", "LOCATION AND WEATHER", "REMOTE MANAGEMENT",
                          "Backup & transfer"};
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (int page = 0; page < kOwnerPageCount; ++page) {
      ConfigUi state = test::open_owner_center(board, "/x/config.toml");
      state.page = page;
      const std::string name = "problems_" + std::string(pages[static_cast<std::size_t>(page)].label);
      // Every picture's status strip: both pages counted, the others plain.
      const auto shots = test::shoot_owner_window(state, name, inside[page], width, height, [&](gui::Context& ctx) {
        const auto buttons = [&](std::string_view id) { return ctx.record().find_widgets(id); };
        ASSERT_EQ(buttons("Donations").size(), 1u);
        EXPECT_EQ(buttons("Donations").front()->label, "Donations (1)");
        EXPECT_EQ(buttons("Location").front()->label, "Location (1)");
        EXPECT_EQ(buttons("Tefillos").front()->label, "Tefillos");
      });
      ASSERT_FALSE(shots.empty());
      // The page shows its problem at its field.
      bool named = false;
      for (const auto& shot : shots) {
        for (const std::string& text : shot.texts) {
          named = named || text.find("Payment board ID must contain") != std::string::npos ||
                  text.find("The time zone Asia/Tokyo does not fit") != std::string::npos;
        }
      }
      const bool holds = page == static_cast<int>(OwnerPageId::donations) ||
                         page == static_cast<int>(OwnerPageId::location) ||
                         page == static_cast<int>(OwnerPageId::advanced);
      if (page != static_cast<int>(OwnerPageId::advanced)) {
        EXPECT_EQ(named, holds) << name;  // the Advanced page's sections start closed
      }
    }
  }
}

}  // namespace
}  // namespace kavlon::owner
