#pragma once
// The new board token a "rotate_credentials" command asks for: obtained on a worker, then
// saved by the frame loop (RemoteManager::store_rotated_credential, remote/remote_manager.h).
// Until the saved configuration holds it, the old token stays in use, in memory and on disk;
// the service keeps the old one valid until it hears the rotation succeeded.
//
// A token is a credential: nothing here logs it or puts it in an error text.
// run_credential_rotation blocks (worker threads only) until the reply or `stop`;
// start_credential_rotation returns at once; the compute_ functions are pure.

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"
#include "remote/protocol.h"

namespace kavlon::remote {

// A token the service handed out in place of the current one. Secret.
struct RotatedCredential {
  std::string board_token;  // exactly as received
};

// Posts the rotation to `url` (credential_rotation_url) with no body and the current `token`
// as bearer. The errors: "credential rotation failed: {the HTTP client's text}", "invalid
// credential rotation response: Failed to read JSON: {the reader's text}", and "credential
// rotation returned an invalid token" for one shorter than kMinProtocol2TokenBytes (counted as
// received, blanks included).
Result<RotatedCredential> run_credential_rotation(const std::string& url, const std::string& token,
                                                  std::stop_token stop = {});

// run_credential_rotation on a job of `jobs` for the command `command_id`, with the address and
// token of `remote` (protocol-2 path whatever its protocol). One message; an error is also the
// worker's own failure.
Job<Result<RotatedCredential>> start_credential_rotation(JobOwner& jobs, const config::RemoteManagementConfig& remote,
                                                         std::string_view command_id);

// What the frame loop saves: the applied configuration with the new token, nothing else changed.
config::AppConfig compute_config_with_credential(const config::AppConfig& applied, const RotatedCredential& rotated);

// The command's result once the save was tried: success "Replacement credential persisted;
// previous credentials revoked", or failure "failed to persist replacement credential: {the
// save's error}".
CommandResult compute_credential_save_result(std::string command_id, const Result<void>& saved);

// Saves compute_config_with_credential(applied, rotated) through `save` (the frame loop's
// configuration-file save; it may block) and, only when that succeeds, puts the new token into
// `applied`. Returns the command's result (compute_credential_save_result).
CommandResult save_rotated_credential(config::AppConfig& applied, std::string command_id,
                                      const RotatedCredential& rotated,
                                      const std::function<Result<void>(const config::AppConfig&)>& save);

}  // namespace kavlon::remote
