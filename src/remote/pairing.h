#pragma once
// Pairing: asking the companion service to enrol this board (again) and hand back its identity
// and credential with a pairing code, which the Owner Center's remote page shows so that the
// owner can finish pairing in the companion web app.
//
// The remote page, on START PAIRING (a copy of its working copy, and the applied configuration's
// service address):
//   status = kPairingRequestingStatus;
//   rx = start_pairing(working_copy, applied.remote_management.service_url);  // drops any older rx
// and every frame while rx is kept:
//   if (auto status = poll_pairing(*rx, working_copy.remote_management)) { status_text = *status; rx.reset(); }
//   else ask for the next frame within 100 ms.
//
// The credential never goes to a stranger: the stored board token is sent (as the bearer and
// inside the configuration the request carries) only when the address being paired with is
// the one the applied configuration already talks to (compute_pairing_config). Typing another
// address on the page pairs with it as a board never paired before.
//
// The functions here never log. start_pairing and poll_pairing: the frame loop's thread;
// the rest: pure, any thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "base/result.h"
#include "config/app_config.h"
#include "remote/protocol.h"

namespace kavlon::remote {

inline constexpr std::string_view kPairingRequestingStatus = "Requesting a secure pairing code...";
inline constexpr std::string_view kPairingInterruptedStatus = "Pairing request was interrupted.";

// True when both addresses name the same service: equal once each is trimmed of white space
// and stripped of every trailing "/" (the service base).
bool same_service_address(std::string_view a, std::string_view b);

// The configuration a pairing request carries: `working` as it is when its service address is
// the same as `applied_service_url`, else `working` with an empty board token.
config::AppConfig compute_pairing_config(config::AppConfig working, std::string_view applied_service_url);

// Sends the pairing request for `config` as it stands (board id, display name, protocol,
// address and token as stored): POST to pairing_url with the PairingRequest, the bearer only
// when the token is not empty. Blocks (worker threads only). The error texts:
//   "pairing request failed: {the HTTP client's text}"
//   "invalid pairing response: Failed to read JSON: {the reader's text}"
Result<PairingResult> run_pairing(const config::AppConfig& config);

// Starts run_pairing(compute_pairing_config(working, applied_service_url)) on a worker and
// returns at once. The receiver gets one message; dropping it abandons the request. An error
// of the Result is also the worker's own failure (no thread, an escaped exception).
Receiver<Result<PairingResult>> start_pairing(config::AppConfig working, std::string_view applied_service_url);

// "{service}/companion/", {service} being the address with every trailing "/" removed (blanks
// around it are kept, as the page shows them).
std::string companion_app_address(std::string_view service_url);

// The status after a good pairing reply, the code on a line of its own.
std::string compute_pairing_code_status(const PairingResult& result, std::string_view service_url);

// Looks at the pairing receiver once, without waiting. Nullopt while the request runs;
// otherwise the status text to show, after a good reply has gone into `working` (enabled, the
// new board id and token, applied revision 0):
//   compute_pairing_code_status(...)  |  "Pairing failed: {error}"  |  kPairingInterruptedStatus
std::optional<std::string> poll_pairing(Receiver<Result<PairingResult>>& rx,
                                        config::RemoteManagementConfig& working);

}  // namespace kavlon::remote
