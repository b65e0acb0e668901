/*
 * Moves the outcomes of the QR image, ZIP and pairing jobs into the working copy and the status
 * texts, without making a frame wait. Each poller takes one look through poll_job, which empties
 * the receiver once the job is over, so an outcome is applied a single time. A success writes its
 * settings and then calls note_edit; a failure is reported and leaves those settings as they were.
 * The QR import is two jobs in a row, the pick and then the worker, and the target account has to
 * survive from the first to the second.
 */
#include "app/owner_center/jobs.h"

#include "app/owner_center/config_ui.h"
#include "app/owner_center/qr_import.h"
#include "app/owner_center/zip_lookup.h"
#include "base/shown_value.h"
#include "remote/endpoints.h"

namespace kavlon::owner {

namespace {

// The chosen picture's path starts the import's worker; no choice ends the import. Returns
// true while the owner is choosing.
bool poll_qr_pick(ConfigUi& s) {
  auto picked = poll_job(s.qr_import_pick_rx);
  using State = decltype(picked)::State;
  switch (picked.state) {
    // No pick under way still lets the caller go on, since the worker of an earlier pick may be
    // running.
    case State::idle: return false;
    case State::waiting: return true;
    case State::finished:
      if (*picked.message) {
        // The target is kept here: poll_qr_import needs it when the worker delivers, and goes on
        // to look at this new receiver in the same frame.
        s.qr_import_rx = start_qr_import_worker(*s.jobs, std::move(**picked.message));
        return false;
      }
      break;
    case State::interrupted:  // another pick took the picker over
      break;
  }
  s.qr_import_status = "QR image selection cancelled.";
  s.qr_import_target.reset();
  return false;
}

// "QR image imported..." is said only while the working copy still holds that picture.
void forget_dropped_import(ConfigUi& s) {
  // Texts about a cancelled or failed import stay when no imported picture is on record.
  if (!s.qr_imported) return;
  if (s.qr_import_status_method) {
    const auto& picture = config::payment_account(s.working_config.payments, *s.qr_import_status_method).qr_image_data;
    if (picture && picture->shares_with(*s.qr_imported)) return;
  }
  s.qr_imported.reset();
  s.qr_import_status.reset();
}

void poll_qr_import(ConfigUi& s) {
  forget_dropped_import(s);
  // While the owner is choosing, the worker's receiver is not looked at; anything it holds keeps
  // for a later frame.
  if (poll_qr_pick(s)) return;
  auto polled = poll_job(s.qr_import_rx);
  using State = decltype(polled)::State;
  switch (polled.state) {
    case State::idle:
    case State::waiting: return;
    case State::interrupted:
      s.qr_import_status = "QR image import was interrupted.";
      break;
    case State::finished:
      if (!polled.message->ok()) {
        s.qr_import_status = polled.message->error();
      } else if (s.qr_import_target) {
        // Without a target the finished picture is dropped and the status stays as it was.
        auto& picture = config::payment_account(s.working_config.payments, *s.qr_import_target).qr_image_data;
        picture = std::move(polled.message->value());
        s.note_edit();
        s.qr_import_status = "QR image imported. Select Save & Apply to show it on the board.";
        s.qr_imported = picture;  // shares the text, never copies it
      }
      break;
  }
  // Idle and waiting have returned by now, so the target is let go on each ending but never under
  // a running worker.
  s.qr_import_target.reset();
}

void poll_zip_lookup(ConfigUi& s) {
  auto polled = poll_job(s.zip_lookup_rx);
  using State = decltype(polled)::State;
  switch (polled.state) {
    case State::idle:
    case State::waiting: return;
    case State::interrupted:
      note_zip_lookup_failure(s, "disconnected");
      break;
    case State::finished:
      if (!polled.message->ok()) {
        note_zip_lookup_failure(s, polled.message->error());
      } else {
        const ZipLookupResult& r = polled.message->value();
        auto& loc = s.working_config.location;
        // ZIP, name and both coordinates change together so that they describe one place;
        // elevation and time zone keep their values.
        loc.zip_code = r.zip_code;
        loc.name = r.place_label;
        loc.latitude = r.latitude;
        loc.longitude = r.longitude;
        s.note_edit();
        s.zip_status = "Updated location from ZIP " + r.zip_code;
      }
      break;
  }
}

void poll_pairing(ConfigUi& s) {
  auto polled = poll_job(s.pairing_rx);
  using State = decltype(polled)::State;
  switch (polled.state) {
    case State::idle:
    case State::waiting: return;
    case State::interrupted:
      s.pairing_status = "Pairing request was interrupted.";
      return;
    case State::finished: break;
  }
  if (!polled.message->ok()) {
    s.pairing_status = "Pairing failed: " + polled.message->error();
    return;
  }
  const remote::PairingResult& r = polled.message->value();
  auto& rm = s.working_config.remote_management;
  rm.enabled = true;
  rm.board_id = r.board_id;
  rm.board_token = r.board_token;
  // Goes back to zero with the new board id, so a count from an earlier pairing does not carry
  // over.
  rm.applied_revision = 0;
  s.note_edit();
  // The code and its expiry are the service's words: they must not break or flood the status.
  s.pairing_status = "PAIRING CODE: " + shown_value(r.pairing_code) + "\nOpen " +
                     std::string(remote::without_trailing_slashes(rm.service_url)) +
                     "/companion/ on the owner's phone. Select Save & Apply on this display after the owner "
                     "pairs. This code expires at " +
                     shown_value(r.expires_at) + ".";
}

}  // namespace

void poll_owner_jobs(ConfigUi& state) {
  poll_qr_import(state);
  poll_zip_lookup(state);
  poll_pairing(state);
}

}  // namespace kavlon::owner
