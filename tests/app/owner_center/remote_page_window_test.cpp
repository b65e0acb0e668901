// The Remote page in a real window, just after a pairing, at the board's two usual screen sizes,
// for a person to look at (owner_remote_*.png in the build folder, from its top, halfway down
// and at its end): every line inside its box, every glyph present.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "owner_window_shots.h"

namespace kavlon::owner {
namespace {

void shoot_remote_page(int width, int height) {
  config::AppConfig c = test::applied_config();
  c.remote_management.service_url = "https://companion.kavlon-boards.example.org/";
  ConfigUi state = test::open_owner_center(c, "/x/config.toml");
  state.page = static_cast<int>(OwnerPageId::remote);
  // What a pairing leaves in the working copy and the status line (owner_center/jobs.cpp).
  auto& rm = state.working_config.remote_management;
  rm.enabled = true;
  rm.board_id = "board-7f3a9c2e-41d8-4b6e-9a15-0c2d8e6f4b71";
  rm.board_token = std::string(48, 't');
  state.pairing_status =
      "PAIRING CODE: 482913\nOpen https://companion.kavlon-boards.example.org/companion/ on the owner's phone. Select "
      "Save & Apply on this display after the owner pairs. This code expires at 2030-01-01T00:10:00Z.";
  const auto shots = test::shoot_owner_window(state, "remote", "REMOVE REMOTE CONNECTION", width, height,
                                              [](gui::Context& ctx) {
                                                ASSERT_EQ(ctx.record().find_widgets("REMOVE REMOTE CONNECTION").size(), 1u);
                                              });
  ASSERT_FALSE(shots.empty());
  const auto& last = shots.back().texts;
  EXPECT_NE(std::find(last.begin(), last.end(), "PAIRING CODE: 482913"), last.end());
}

TEST(OwnerWindow, RemotePageWithAPairingCode) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) shoot_remote_page(width, height);
}

}  // namespace
}  // namespace kavlon::owner
