#pragma once
// The QR-image import of the donations page: the owner picks a PNG or JPEG that a bank or
// payment app exported, a worker checks it and turns it into a data URI of the file's own
// bytes, and poll_owner_jobs (jobs.h) stores that in the target account's `qr_image_data`.
//
//   begin_qr_import (frame loop)   the picker opens; status "Waiting for {label} QR image..."
//   the chosen path (poll_owner_jobs)  -> start_qr_import_worker on it
//   the worker's message (poll_owner_jobs)  -> the working copy and the status line

#include <filesystem>
#include <string>
#include <string_view>

#include "app/owner_center/jobs.h"
#include "base/channel.h"
#include "base/jobs.h"
#include "config/payment_links.h"

namespace kavlon::owner {

struct ConfigUi;

// Starts an import into `method`'s account: sets the target and the waiting status and opens
// the file picker over the window (replacing any pick or import still running). `label` names
// the method in the messages ("Cash App", "payment").
void begin_qr_import(ConfigUi& state, config::PaymentMethod method, std::string_view label);

// The picture's data URI "data:image/png;base64,..." or "data:image/jpeg;base64,..." (the
// bytes as given, in standard Base64), or the owner's message, checked in this order: larger
// than max_imported_qr_image_bytes, no known picture signature, a picture that is not PNG or
// JPEG, a PNG or JPEG that does not decode. Pure; any thread.
QrImportMessage embedded_image_data_uri(std::string_view bytes);

// The worker's whole job: reads `path` (at most one byte past the limit, so a huge file is
// refused without being read whole) and checks it as above. Blocking.
QrImportMessage load_qr_image_data_uri(const std::filesystem::path& path);

// Runs load_qr_image_data_uri on a job of `jobs`.
Job<QrImportMessage> start_qr_import_worker(JobOwner& jobs, std::filesystem::path path);

}  // namespace kavlon::owner
