#pragma once
// Finding a place from a US ZIP code: the entry's reduction to five digits, the lookup worker
// and the one step a page's button takes to start it.
//
// The lookup asks the public US ZIP-code service for "{origin}/us/{zip}" on a worker and sends
// one ZipLookupMessage (jobs.h); the frame loop applies it to the working copy through
// poll_owner_jobs. A lookup never takes longer than its service's total time-out, so the
// page's button is never stuck on "Looking up...".

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/owner_center/jobs.h"
#include "base/channel.h"
#include "base/jobs.h"
#include "base/result.h"
#include "config/services.h"

namespace kavlon::owner {

struct ConfigUi;

// Where and how long a lookup asks. The board uses the defaults; tests point `origin` at a
// server on 127.0.0.1.
struct ZipLookupService {
  std::string origin{config::services::zip_lookup_origin};  // scheme, host, optional port; no trailing slash
  std::chrono::milliseconds total_timeout{std::chrono::seconds(15)};  // the whole request, connecting included
};

// The ASCII digits of `entry` in their order, cut to the first five; none when there are fewer
// than five ("11213-4567" and " 112 13 " give "11213", "1121" and "ABCDE" none).
std::optional<std::string> normalize_us_zip(std::string_view entry);

// Reads the service's reply for `zip` (a JSON text) into a result. The error is the text owners
// read after "ZIP lookup failed: ", e.g. "unexpected response: empty places[]",
// "invalid latitude: 4O.1", "Failed to read JSON: parse error at line 1, column 1: ...". A
// field we read that an object gives twice is refused ("unexpected response: duplicate field
// `latitude`"). Pure; any thread.
Result<ZipLookupResult> read_zip_lookup_reply(std::string_view zip, std::string_view body);

// One lookup, blocking until the reply, the time-out or `stop`: GET with "Accept:
// application/json" and no User-Agent. Transport failures and statuses of 400 or above give the
// HTTP client's text. Worker threads only.
Result<ZipLookupResult> lookup_us_zip(const ZipLookupService& service, std::string_view zip,
                                      std::stop_token stop = {});

// Starts lookup_us_zip for a five-digit `zip` on a job of `jobs`. Letting the Job go stops the
// lookup (its request ends at once). Frame-loop thread; never waits.
Job<ZipLookupMessage> start_zip_lookup(JobOwner& jobs, std::string zip, const ZipLookupService& service = {});

// What the owner reads after a failed lookup: what happened, in plain words, and what to do.
inline constexpr std::string_view kZipNotFoundText =
    "No place was found for this ZIP code. Check it, or enter latitude and longitude below.";
inline constexpr std::string_view kZipLookupFailedText =
    "The ZIP code could not be looked up (no internet connection?). Enter latitude and longitude below.";

// A failed lookup, `reason` being the HTTP client's or the reply reader's text: `zip_status`
// becomes kZipNotFoundText when the service knows no such ZIP, else kZipLookupFailedText; the
// Location page unfolds its coordinates; the reason goes to the log only. Frame-loop thread.
void note_zip_lookup_failure(ConfigUi& state, std::string_view reason);

// What a page's lookup button does, with the page's own text for an entry without five digits:
// the working copy's `location.zip_code` (left as typed) reduced by normalize_us_zip; without a
// ZIP, `zip_status` = `invalid_entry_text` and nothing starts; otherwise `zip_status` "Looking
// up ZIP..." and a new lookup on `state.zip_lookup_service` that replaces (and stops) any
// earlier one. Frame-loop thread.
void begin_zip_lookup(ConfigUi& state, std::string_view invalid_entry_text);

}  // namespace kavlon::owner
