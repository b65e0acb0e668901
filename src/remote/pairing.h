#pragma once
// Pairing: asking the companion service to enrol this board (again) and hand back its identity
// and credential with a pairing code, which the Owner Center's remote page shows so that the
// owner can finish pairing in the companion web app.
//
// The remote page, on START PAIRING, with a copy of its working copy and the applied
// configuration's service address:
//   state.pairing_rx = start_pairing(jobs, state.working_config, applied.remote_management.service_url);
// The Owner Center's job polling (app/owner_center/jobs.h) applies the outcome and its texts.
//
// The credential never goes to a stranger: the stored board token is sent (as the bearer and
// inside the configuration the request carries) only when the address being paired with is
// the one the applied configuration already talks to (compute_pairing_config). Typing another
// address on the page pairs with it as a board never paired before.
//
// Nothing here logs. start_pairing: the JobOwner's thread, returns at once; run_pairing blocks
// (worker threads only); the rest is pure.

#include <stop_token>
#include <string>
#include <string_view>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"
#include "remote/protocol.h"

namespace kavlon::remote {

// True when both addresses name the same service: their service bases (trimmed of white space
// and stripped of every trailing "/") are equal as text or as parsed addresses, so the scheme's
// and host's case and the scheme's default port ("https://COMPANION.example:443/") make no
// difference. Anything else that differs (another port, a user name, a path) does.
bool same_service_address(std::string_view a, std::string_view b);

// The configuration a pairing request carries: `working` as it is when its service address is
// the same as `applied_service_url`, else `working` with an empty board token.
config::AppConfig compute_pairing_config(config::AppConfig working, std::string_view applied_service_url);

// Sends the pairing request for `config` as it stands (board id, display name, protocol,
// address and token as stored): POST to pairing_url with the PairingRequest, the bearer only
// when the token is not empty. Blocks (worker threads only) until the reply, its time-out or
// `stop`. The error texts:
//   "pairing request failed: {the HTTP client's text}"
//   "invalid pairing response: Failed to read JSON: {the reader's text}"
Result<PairingResult> run_pairing(const config::AppConfig& config, std::stop_token stop = {});

// Starts run_pairing(compute_pairing_config(working, applied_service_url)) on a job of `jobs`
// and returns at once. Letting the Job go stops the request. An error of the Result is also the
// job's own failure (no thread, an escaped exception).
Job<Result<PairingResult>> start_pairing(JobOwner& jobs, config::AppConfig working,
                                         std::string_view applied_service_url);

}  // namespace kavlon::remote
