/*
 * Checks how poll_owner_jobs turns the result of background work into edits of the working copy
 * and a status text for the owner. Each test plays the worker itself: it makes a channel, puts the
 * receiving end in a Job on the state and keeps the sender. Polling has three outcomes: no message
 * yet leaves the job waiting, a message is applied and ends the job, and a sender destroyed
 * without a message counts as an interrupted job.
 */
#include <gtest/gtest.h>

#include "app/owner_center/config_ui.h"
#include "app/owner_center/jobs.h"
#include "app/owner_center/zip_lookup.h"
#include "support/log_capture.h"

namespace kavlon::owner {
namespace {

ConfigUi open_state() {
  config::AppConfig c;
  // Marked as already set up, so that toggle opens the ordinary Owner Center and not the guided
  // setup.
  c.onboarding_completed = true;
  ConfigUi s = ConfigUi::create(c, "/x/config.toml");
  s.toggle(c);
  return s;
}

// Two different reasons count as an unknown ZIP: a reply with an empty places list and a 404
// status. An unresolved host or a lost worker gives the general failure text instead.
TEST(OwnerJobs, ZipLookupOutcomes) {
  struct Case {
    const char* name;
    std::optional<ZipLookupMessage> message;  // none: the worker ends without one
    std::string_view status;
    const char* logged;  // the technical reason, in the log only
  };
  // Owners read what happened and what to do; the reason goes to the log.
  const Case cases[] = {
      {"result", ZipLookupResult{"11213", "Springfield, IL 11213", 40.67, -73.94}, "Updated location from ZIP 11213",
       nullptr},
      {"unknown zip", ZipLookupMessage(make_error("unexpected response: empty places[]")), kZipNotFoundText,
       "zip lookup failed: unexpected response: empty places[]"},
      {"unknown zip, by status", ZipLookupMessage(make_error("https://zip.example/us/00000: status code 404")),
       kZipNotFoundText, "zip lookup failed: https://zip.example/us/00000: status code 404"},
      {"offline", ZipLookupMessage(make_error("Could not resolve host: api.zippopotam.us")), kZipLookupFailedText,
       "zip lookup failed: Could not resolve host: api.zippopotam.us"},
      {"gone", std::nullopt, kZipLookupFailedText, "zip lookup failed: disconnected"},
  };
  for (const Case& c : cases) {
    ConfigUi s = open_state();
    // A known value, so that the check further down can show a lookup leaves the elevation alone.
    s.working_config.location.elevation_meters = 30;
    auto [tx, rx] = make_channel<ZipLookupMessage>();
    s.zip_lookup_rx = Job<ZipLookupMessage>(std::move(rx));
    // Makes a check before the result arrives, so the later one has to notice the edit and not
    // repeat this answer.
    s.current_check();
    poll_owner_jobs(s);
    EXPECT_TRUE(s.zip_lookup_rx) << c.name << ": nothing yet, nothing changes";
    // The sender is destroyed right after sending, so a message already in the channel must still
    // be read before the disconnection counts.
    if (c.message) tx.try_send(*c.message);
    { auto gone = std::move(tx); }
    // Only this poll is captured, so a reason found in the log was written while the outcome was
    // handled.
    const std::string log = kavlon::test::capture_log([&] { poll_owner_jobs(s); });
    EXPECT_EQ(s.zip_status, c.status) << c.name;
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    }
    // A failure shows the coordinates, the way on without a lookup.
    EXPECT_EQ(s.unfold_coordinates, c.logged != nullptr) << c.name;
    EXPECT_FALSE(s.zip_lookup_rx) << c.name;
    if (c.message && c.message->ok()) {
      EXPECT_EQ(s.working_config.location.zip_code, "11213");
      EXPECT_EQ(s.working_config.location.name, "Springfield, IL 11213");
      EXPECT_DOUBLE_EQ(s.working_config.location.latitude, 40.67);
      EXPECT_DOUBLE_EQ(s.working_config.location.longitude, -73.94);
      EXPECT_EQ(s.working_config.location.elevation_meters, 30);  // never touched by a lookup
      EXPECT_TRUE(s.current_check().changed) << "a job's result is an edit";
    }
  }
}

TEST(OwnerJobs, PairingOutcomes) {
  ConfigUi s = open_state();
  // Ends in two slashes, while the link in the status text has just one before "companion/":
  // trailing slashes are trimmed before the path is added.
  s.working_config.remote_management.service_url = "https://companion.example.org//";
  // Starts above zero so that the reset is visible: a new pairing sets the applied revision back
  // to 0.
  s.working_config.remote_management.applied_revision = 7;
  auto [tx, rx] = make_channel<PairingMessage>();
  s.pairing_rx = Job<PairingMessage>(std::move(rx));
  poll_owner_jobs(s);
  EXPECT_TRUE(s.pairing_rx);
  tx.try_send(remote::PairingResult{"board-1", "secret", "ABC123", "2026-01-01T10:00:00Z"});
  poll_owner_jobs(s);
  const auto& rm = s.working_config.remote_management;
  // Pairing switches remote management on in the working copy only, which is why the status text
  // asks for Save & Apply.
  EXPECT_TRUE(rm.enabled);
  EXPECT_EQ(rm.board_id, "board-1");
  EXPECT_EQ(rm.board_token, "secret");
  EXPECT_EQ(rm.applied_revision, 0u);
  EXPECT_EQ(s.pairing_status,
            "PAIRING CODE: ABC123\nOpen https://companion.example.org/companion/ on the owner's phone. Select Save & "
            "Apply on this display after the owner pairs. This code expires at 2026-01-01T10:00:00Z.");
  EXPECT_FALSE(s.pairing_rx);

  // What the service sends is shown cut and escaped: it cannot add lines or fill the page.
  auto [tx1, rx1] = make_channel<PairingMessage>();
  s.pairing_rx = Job<PairingMessage>(std::move(rx1));
  tx1.try_send(remote::PairingResult{"board-1", "secret", "AB\nC\x1b[2J", std::string(100'000, '9')});
  poll_owner_jobs(s);
  // The line break and the escape byte come out as visible text, \n and \x1b. The expiry of
  // 100,000 nines is cut to 80 characters and an ellipsis.
  EXPECT_EQ(s.pairing_status,
            "PAIRING CODE: AB\\nC\\x1b[2J\nOpen https://companion.example.org/companion/ on the owner's phone. Select "
            "Save & Apply on this display after the owner pairs. This code expires at " +
                std::string(80, '9') + "….");

  auto [tx2, rx2] = make_channel<PairingMessage>();
  s.pairing_rx = Job<PairingMessage>(std::move(rx2));
  // An error sent by the worker keeps its own words after "Pairing failed: ", unlike the lost
  // worker below, which gets a fixed sentence.
  tx2.try_send(make_error("service said no"));
  poll_owner_jobs(s);
  EXPECT_EQ(s.pairing_status, "Pairing failed: service said no");

  auto [tx3, rx3] = make_channel<PairingMessage>();
  s.pairing_rx = Job<PairingMessage>(std::move(rx3));
  { auto gone = std::move(tx3); }
  poll_owner_jobs(s);
  EXPECT_EQ(s.pairing_status, "Pairing request was interrupted.");
}

TEST(OwnerJobs, QrImportFillsTheTargetAccountOnly) {
  ConfigUi s = open_state();
  const auto before = s.working_config.payments;
  auto [tx, rx] = make_channel<QrImportMessage>();
  s.qr_import_rx = Job<QrImportMessage>(std::move(rx));
  // The message carries only the picture, so the account it belongs to has to be remembered beside
  // the job.
  s.qr_import_target = config::PaymentMethod::Venmo;
  poll_owner_jobs(s);
  EXPECT_TRUE(s.qr_import_rx);
  tx.try_send(std::string("data:image/png;base64,AAAA"));
  poll_owner_jobs(s);
  EXPECT_EQ(s.working_config.payments.venmo.qr_image_data, "data:image/png;base64,AAAA");
  // The picture goes into qr_image_data; the separate qr_image setting of the same account keeps
  // its value.
  EXPECT_EQ(s.working_config.payments.venmo.qr_image, before.venmo.qr_image);
  EXPECT_EQ(s.working_config.payments.zelle, before.zelle);
  EXPECT_EQ(s.qr_import_status, "QR image imported. Select Save & Apply to show it on the board.");
  // The target is cleared together with the job, so a later picture cannot land in an account
  // chosen for an earlier one.
  EXPECT_FALSE(s.qr_import_target);
  EXPECT_FALSE(s.qr_import_rx);

  // Without a target the picture is dropped; a message is shown as it is; a lost worker is named.
  struct Case {
    std::optional<config::PaymentMethod> target;
    std::optional<QrImportMessage> message;
    std::optional<std::string> status;
  };
  // In the first case the status stays unset as well: a picture without a target is dropped
  // silently.
  const Case cases[] = {
      {std::nullopt, QrImportMessage(std::string("data:image/png;base64,BBBB")), std::nullopt},
      {config::PaymentMethod::Zelle, QrImportMessage(make_error("QR image selection cancelled.")),
       "QR image selection cancelled."},
      {config::PaymentMethod::Zelle, std::nullopt, "QR image import was interrupted."},
  };
  for (const Case& c : cases) {
    ConfigUi t = open_state();
    const auto payments = t.working_config.payments;
    auto [ctx, crx] = make_channel<QrImportMessage>();
    t.qr_import_rx = Job<QrImportMessage>(std::move(crx));
    t.qr_import_target = c.target;
    if (c.message) ctx.try_send(*c.message);
    { auto gone = std::move(ctx); }
    poll_owner_jobs(t);
    EXPECT_EQ(t.qr_import_status, c.status);
    // The payments are compared as a whole, so a change to an account other than the target would
    // show up too.
    EXPECT_EQ(t.working_config.payments, payments);
    // Failure and interruption also clear the target and the job, which leaves the state ready for
    // another import.
    EXPECT_FALSE(t.qr_import_target);
    EXPECT_FALSE(t.qr_import_rx);
  }
}

}  // namespace
}  // namespace kavlon::owner
