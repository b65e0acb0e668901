/*
 * Drives the Owner Center's Remote page by clicks and typing, and reads back the widgets, the text
 * shown and the working copy held in ConfigUi. A test fills an applied configuration, opens the
 * page on it through remote_page, then builds an OwnerHarness on that same state. The pairing
 * tests add a fake companion service: a click starts the job, run_until_paired polls it to its
 * end, and only then are the final status and the recorded requests read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "app/owner_center/jobs.h"
#include "owner_test_support.h"
#include "remote/companion_fixture.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;
using nlohmann::json;

constexpr const char* kNotPaired = "No Kavlon Companion is paired with this display.";

// The harness works on the returned state in place, so the caller keeps it in a local declared
// before the harness.
ConfigUi remote_page(const config::AppConfig& applied) {
  ConfigUi s = open_owner_center(applied, "/x/config.toml");
  s.page = static_cast<int>(OwnerPageId::remote);
  return s;
}

// Polls the state's jobs as the frame loop does, frame by frame, until the pairing is over.
void run_until_paired(ConfigUi& s, OwnerHarness& h) {
  // The reply arrives through pairing_rx, which is empty once the job is over. The bound of 3000
  // rounds at 5 ms, at least 15 seconds, keeps a lost reply from hanging the run; the callers'
  // checks on the status then tell whether pairing ended.
  for (int i = 0; i < 3000 && s.pairing_rx; ++i) {
    poll_owner_jobs(s);
    h.owner().step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  h.owner().step(2);
}

TEST(RemotePage, FieldsEditTheWorkingCopysRemoteBlock) {
  config::AppConfig applied = applied_config();
  // Below the page's minimum of 15, so that drawing the page has something to correct.
  applied.remote_management.poll_seconds = 5;
  applied.remote_management.protocol_version = 1;
  ConfigUi s = remote_page(applied);
  OwnerHarness h(s);
  // A reference, not a copy: the checks below see each edit as the widgets make it.
  const config::RemoteManagementConfig& rm = s.working_config.remote_management;
  EXPECT_TRUE(h.shows(kNotPaired));
  EXPECT_EQ(h.owner().find_if_any("REMOVE REMOTE CONNECTION"), nullptr);
  EXPECT_EQ(rm.poll_seconds, 15u);  // pulled into 15-3600 as soon as it is drawn
  EXPECT_EQ(h.owner().find("protocol_version").value, "Legacy single-board companion (v1)");

  h.owner().click("##display_name");
  // Ctrl+A selects the name already in the box, so the typing replaces "Main Mivrale" instead of
  // adding to it.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("Beis Medrash East");
  h.owner().choose("##protocol_version", "Production account platform (v2)");
  EXPECT_EQ(rm.display_name, "Beis Medrash East");
  EXPECT_EQ(rm.protocol_version, 2);
  EXPECT_EQ(h.owner().find("protocol_version").value, "Production account platform (v2)");
  h.owner().choose("##protocol_version", "Legacy single-board companion (v1)");
  EXPECT_EQ(rm.protocol_version, 1);
  EXPECT_EQ(applied.remote_management.display_name, "Main Mivrale");  // only the working copy
}

TEST(RemotePage, StartPairingWantsAnHttpsAddress) {
  struct Case {
    std::string url;
    bool enabled;
    std::string companion_line;
  };
  const Case cases[] = {
      {"https://companion.example.org", true, "Kavlon Companion: https://companion.example.org/companion/"},
      {"  https://companion.example.org//", true, "Kavlon Companion:   https://companion.example.org/companion/"},
      {"HTTPS://companion.example.org", false, "Kavlon Companion: HTTPS://companion.example.org/companion/"},
      {"http://companion.example.org", false, "Kavlon Companion: http://companion.example.org/companion/"},
      {"", false, "Kavlon Companion: /companion/"},
  };
  for (const Case& c : cases) {
    config::AppConfig applied = applied_config();
    applied.remote_management.service_url = c.url;
    ConfigUi s = remote_page(applied);
    OwnerHarness h(s);
    EXPECT_EQ(h.owner().find("start_pairing").label, "START PAIRING") << c.url;
    EXPECT_EQ(h.owner().find("start_pairing").enabled, c.enabled) << c.url;
    EXPECT_TRUE(h.shows(c.companion_line)) << c.url;
  }
}

class RemotePagePairing : public remote::CompanionTest {};

TEST_F(RemotePagePairing, ShowsTheCodeAndTheNewConnection) {
  // The 300 ms delay holds the reply back long enough for the checks after the click to see the
  // page while the request is still under way.
  fake_.script("/api/fleet/pair/start",
               {200, R"({"board_id":"board-9","board_token":"fresh-token","pairing_code":"482913",)"
                     R"("expires_at":"2030-01-01T00:10:00Z"})",
                "application/json", std::chrono::milliseconds(300)});
  config::AppConfig applied = applied_config();
  // With the slash at the end, the status below also proves that the address is joined to
  // /companion/ with a single slash.
  applied.remote_management.service_url = fake_.origin() + "/";
  ConfigUi s = remote_page(applied);
  OwnerHarness h(s);
  h.owner().click("start_pairing");
  EXPECT_EQ(s.pairing_status, "Requesting a secure pairing code...");
  EXPECT_EQ(h.owner().find("start_pairing").label, "CONTACTING SERVICE...");
  EXPECT_FALSE(h.owner().find("start_pairing").enabled);

  run_until_paired(s, h);
  const std::string status = "PAIRING CODE: 482913\nOpen " + fake_.origin() +
                             "/companion/ on the owner's phone. Select Save & Apply on this display after the owner "
                             "pairs. This code expires at 2030-01-01T00:10:00Z.";
  EXPECT_EQ(s.pairing_status, status);
  EXPECT_TRUE(h.shows("PAIRING CODE: 482913"));  // on a line of its own
  EXPECT_TRUE(h.shows("This display has remote-management credentials."));
  EXPECT_TRUE(h.shows("Board ID: board-9"));
  EXPECT_TRUE(h.shows("Last applied remote revision: 0"));
  EXPECT_EQ(h.owner().find("Receive settings from the paired Kavlon Companion").value, "on");
  EXPECT_EQ(h.owner().find("start_pairing").label, "START PAIRING");
  // One click makes one request, however many frames are polled while waiting.
  ASSERT_EQ(fake_.requests().size(), 1u);
  EXPECT_EQ(fake_.requests()[0].target, "/api/fleet/pair/start");
}

TEST_F(RemotePagePairing, TheStoredCredentialGoesOnlyToTheAppliedService) {
  struct Case {
    std::string applied_url;  // the working copy pairs with the fake service
    bool credential_sent;
  };
  // The first pair differs only by a trailing slash here and a leading space in the working copy,
  // and still counts as the same service. The second is another host, so the token must stay
  // behind.
  const Case cases[] = {
      {fake_.origin() + "/", true},
      {"https://companion.example.org", false},
  };
  for (const Case& c : cases) {
    config::AppConfig applied = applied_config();
    applied.remote_management.service_url = c.applied_url;
    applied.remote_management.board_id = "board-1";
    applied.remote_management.board_token = remote::kToken;
    applied.remote_management.protocol_version = 2;
    ConfigUi s = remote_page(applied);
    s.working_config.remote_management.service_url = " " + fake_.origin();
    OwnerHarness h(s);
    // The fake service keeps its requests across the cases, so each case counts from where it
    // started.
    const std::size_t before = fake_.requests().size();
    h.owner().click("start_pairing");
    run_until_paired(s, h);
    ASSERT_EQ(fake_.requests().size(), before + 1) << c.applied_url;
    const auto sent = fake_.requests().back();
    EXPECT_EQ(sent.target, "/api/v2/pair/start");
    const json body = json::parse(sent.body);
    if (c.credential_sent) {
      EXPECT_EQ(sent.header("Authorization"), "Bearer " + remote::kToken);
      // The token can travel in two places, the header and the configuration in the body, so both
      // are checked. When withheld, the body still has the field, but blank.
      EXPECT_EQ(body["config"]["remote_management"]["board_token"], remote::kToken);
    } else {
      EXPECT_EQ(sent.header("Authorization"), std::nullopt) << c.applied_url;
      EXPECT_EQ(body["config"]["remote_management"]["board_token"], "") << c.applied_url;
    }
    EXPECT_TRUE(s.pairing_status->starts_with("PAIRING CODE: 482913\n")) << *s.pairing_status;
  }
}

TEST(RemotePage, RemoveClearsTheConnectionInTheWorkingCopy) {
  config::AppConfig applied = applied_config();
  applied.remote_management.enabled = true;
  applied.remote_management.board_id = "board-1";
  applied.remote_management.board_token = "secret-token";
  applied.remote_management.applied_revision = 12;
  ConfigUi s = remote_page(applied);
  OwnerHarness h(s);
  EXPECT_TRUE(h.shows("Last applied remote revision: 12"));
  h.owner().click("Receive settings from the paired Kavlon Companion");
  EXPECT_FALSE(s.working_config.remote_management.enabled);
  // Switched on again, so that the check for a disabled connection below can only be met by the
  // removal.
  h.owner().click("Receive settings from the paired Kavlon Companion");
  h.owner().click("REMOVE REMOTE CONNECTION");
  const config::RemoteManagementConfig& rm = s.working_config.remote_management;
  EXPECT_FALSE(rm.enabled);
  EXPECT_EQ(rm.board_id, "");
  EXPECT_EQ(rm.board_token, "");
  // The revision belongs to the removed connection, so it goes back from 12 to 0 along with the
  // credentials.
  EXPECT_EQ(rm.applied_revision, 0u);
  EXPECT_EQ(s.pairing_status, "Remote credentials removed. Select Save & Apply to confirm.");
  EXPECT_TRUE(h.shows(kNotPaired));
  EXPECT_EQ(h.owner().find_if_any("REMOVE REMOTE CONNECTION"), nullptr);
  EXPECT_EQ(applied.remote_management.board_token, "secret-token");
}

}  // namespace
}  // namespace kavlon::owner
