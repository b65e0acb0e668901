#include <gtest/gtest.h>

#include "app/owner_center/backup.h"
#include "gui/widgets.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using kavlon::test::TempFolder;
using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

// A paired board with a payment link: what a backup carries.
config::AppConfig paired_board() {
  config::AppConfig c = applied_config();
  c.remote_management.enabled = true;
  c.remote_management.board_id = "board-here";
  c.remote_management.board_token = "token-here";
  c.remote_management.applied_revision = 7;
  c.payments.venmo.payment_url = "https://venmo.com/u/shul";
  return c;
}

// `text` in the paste area (as Ctrl+V leaves it), then "Validate & load pasted setup".
void paste_and_load(ConfigUi& state, OwnerHarness& h, const std::string& text) {
  state.paste_input = text;
  h.owner().step(2);  // the page is laid out around the text before the click
  h.owner().click("Validate & load pasted setup");
}

class BackupSection : public ::testing::Test {
 protected:
  void SetUp() override {
    state = open_owner_center(paired_board(), dir / "config.toml");
    state.page = static_cast<int>(OwnerPageId::advanced);
  }
  TempFolder dir;
  ConfigUi state;
};

TEST_F(BackupSection, TheCopiedSetupCarriesNoCredential) {
  state.working_config.ticker_text = "Kiddush after davening";  // unsaved edits are copied too
  OwnerHarness h(state);
  h.owner().click("Backup & transfer");
  h.owner().click("Copy complete configuration");
  EXPECT_EQ(state.backup_status, "Configuration copied. Store it in a secure document.");
  const std::string copied = gui::clipboard_text();
  EXPECT_EQ(copied.find("token-here"), std::string::npos);
  auto read = config::AppConfig::from_toml_str(copied);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->remote_management.board_token, "");
  EXPECT_EQ(read->remote_management.board_id, "board-here");
  EXPECT_EQ(read->ticker_text, "Kiddush after davening");
  EXPECT_EQ(read->payments.venmo.payment_url, "https://venmo.com/u/shul");
  EXPECT_EQ(state.working_config.remote_management.board_token, "token-here");  // the working copy keeps it

  // Pasted back on this board, it loads whole and the board stays itself.
  const config::AppConfig before = state.working_config;
  paste_and_load(state, h, copied);
  EXPECT_EQ(state.backup_status, "Setup loaded. Review it, then select Save & Apply.");
  EXPECT_EQ(state.working_config, before);
}

TEST_F(BackupSection, ASetupWithoutATokenKeepsThisBoardsIdentityAndAnOldOneWithATokenLoads) {
  config::AppConfig other = paired_board();
  other.remote_management.board_id = "board-there";
  other.remote_management.applied_revision = 3;
  other.location.name = "Monsey";
  other.timezone.reset();
  OwnerHarness h(state);
  h.owner().click("Backup & transfer");

  // Another board's backup, without a token: its settings, this board's identity.
  other.remote_management.board_token = "";
  paste_and_load(state, h, *other.to_toml());
  EXPECT_EQ(state.backup_status, "Setup loaded. Review it, then select Save & Apply.");
  const auto& rm = state.working_config.remote_management;
  EXPECT_EQ(rm.board_id, "board-here");
  EXPECT_EQ(rm.board_token, "token-here");
  EXPECT_EQ(rm.applied_revision, 7u);
  EXPECT_EQ(state.working_config.location.name, "Monsey");
  EXPECT_EQ(state.timezone_input, "");  // a setup without a zone empties the field

  // A backup written before tokens were left out still loads, as it is.
  other.remote_management.board_token = "token-there";
  paste_and_load(state, h, *other.to_toml());
  EXPECT_EQ(state.backup_status, "Setup loaded. Review it, then select Save & Apply.");
  EXPECT_EQ(rm.board_id, "board-there");
  EXPECT_EQ(rm.board_token, "token-there");
  EXPECT_EQ(rm.applied_revision, 3u);
}

// This board's token goes only where it already goes: a tokenless setup naming another service
// loads without this board's identity, so its next sync cannot hand the token to a stranger.
TEST_F(BackupSection, ASetupForAnotherServiceCarriesNoCredential) {
  struct Case {
    const char* service_url;
    bool keeps_identity;
  };
  const Case cases[] = {
      {"https://kavlon.example", true},
      {"  https://kavlon.example/  ", true},  // the same service, trimmed and without its slash
      {"https://KAVLON.example/", true},      // spelled differently
      {"HTTPS://kavlon.example:443", true},
      {"https://stranger.example", false},
      {"https://kavlon.example:8443", false},
  };
  OwnerHarness h(state);
  h.owner().click("Backup & transfer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service_url);
    state.working_config = paired_board();
    config::AppConfig other = paired_board();
    other.remote_management.service_url = c.service_url;
    other.remote_management.board_id = "board-there";
    other.remote_management.board_token = "";
    other.remote_management.applied_revision = 3;
    paste_and_load(state, h, *other.to_toml());
    EXPECT_EQ(state.backup_status, "Setup loaded. Review it, then select Save & Apply.");
    const auto& rm = state.working_config.remote_management;
    EXPECT_EQ(rm.service_url, c.service_url);
    EXPECT_EQ(rm.board_token, c.keeps_identity ? "token-here" : "");
    EXPECT_EQ(rm.board_id, c.keeps_identity ? "board-here" : "board-there");
    EXPECT_EQ(rm.applied_revision, c.keeps_identity ? 7u : 3u);
  }
}

// A whole board's setup, with Hebrew names, is a long paste: its reading order, shown under the
// paste area, scrolls in a box no taller than the area, so "Validate & load pasted setup" stays
// just below them.
TEST_F(BackupSection, ALongPastedSetupLeavesItsButtonsJustBelow) {
  config::AppConfig board = paired_board();
  std::string names;
  for (int i = 0; i < 60; ++i) names += "ר' משה בן שרה " + std::to_string(i) + "\n";
  board.content.mispalelim_he = {names, names};
  const auto pasted = compute_backup_text(board);
  ASSERT_TRUE(pasted.ok()) << pasted.error();
  OwnerHarness h(state);
  h.owner().click("Backup & transfer");
  state.paste_input = *pasted;
  h.owner().step(3);
  const gui::WidgetItem& area = h.owner().find("paste_input");
  const gui::WidgetItem& load = h.owner().find("Validate & load pasted setup");
  EXPECT_GT(load.rect.min.y, area.rect.max.y);
  EXPECT_LT(load.rect.min.y - area.rect.max.y, area.rect.height() + 20);
  h.owner().click("Validate & load pasted setup");
  EXPECT_EQ(state.backup_status, "Setup loaded. Review it, then select Save & Apply.");
  EXPECT_EQ(state.working_config.content.mispalelim_he, board.content.mispalelim_he);
}

TEST_F(BackupSection, APastedSetupWithProblemsNamesThemAllAndChangesNothing) {
  OwnerHarness h(state);
  h.owner().click("Backup & transfer");
  state.timezone_input = "America/Chicago";
  const config::AppConfig before = state.working_config;
  struct Case {
    std::string pasted;
    std::string status;  // its start, for the reader's own wording
  };
  const Case cases[] = {
      {"[location]\nlatitude = 95.0\n[services]\nmincha = [\"25:00\"]\n",
       "Pasted setup has 2 issue(s): Latitude must be between -90 and 90.; Mincha time \"25:00\" must use HH:MM "
       "(24-hour)."},
      {"this is not a configuration", "The pasted setup is not valid: "},
  };
  for (const Case& c : cases) {
    paste_and_load(state, h, c.pasted);
    ASSERT_TRUE(state.backup_status);
    EXPECT_TRUE(state.backup_status->starts_with(c.status)) << *state.backup_status;
    EXPECT_EQ(state.working_config, before);
    EXPECT_EQ(state.timezone_input, "America/Chicago");
    EXPECT_EQ(state.paste_input, c.pasted);  // kept, to be corrected
    h.owner().step(2);
    const std::string first_line = state.backup_status->substr(0, state.backup_status->find('\n'));
    EXPECT_TRUE(h.shows_wrapped(first_line)) << first_line;
  }

  h.owner().click("Clear pasted text");
  EXPECT_EQ(state.paste_input, "");
  EXPECT_FALSE(state.backup_status);
}

}  // namespace
}  // namespace kavlon::owner
