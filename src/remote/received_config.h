#pragma once
// A configuration received from the companion service: turning its JSON value into a
// validated configuration, and keeping this board's own identity when it is applied.
//
// Pure; any thread (decode_remote_config runs on the poll worker).

#include <nlohmann/json.hpp>

#include <cstdint>

#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::remote {

struct ReceivedConfig {
  std::uint64_t revision = 0;
  config::AppConfig config;  // normalised, without validation messages
  // Whether the value gave `onboarding_completed`; when it did not, the reader's default (false)
  // stands in `config` until keep_unsent_onboarding.
  bool gives_onboarding = true;
};

// Reads the value (remote/config_from_json.h), normalises it and validates it:
//   "remote configuration is invalid: {reader's text}"
//   "remote configuration rejected: {validation messages joined with "; "}"
// Normalising may log its one WARN (the weather switched off for want of a contact).
Result<ReceivedConfig> decode_remote_config(std::uint64_t revision, nlohmann::json value);

// Before a received configuration is saved: its remote-management block becomes a copy of the
// local one (this board's enabled flag, address, name, id, token, interval and protocol), except
// when the service moves a protocol-1 board to protocol 2: local protocol exactly 1, received
// protocol exactly 2 and enabled, a received token of at least 40 bytes as stored, a received
// board id not blank, and the same service address (same_service_address, remote/pairing.h).
// Either way its `applied_revision` becomes `revision`.
void merge_remote_identity(const config::RemoteManagementConfig& local, config::RemoteManagementConfig& received,
                           std::uint64_t revision);

// Before a received configuration is applied: when it does not say whether the guided setup is
// done, this board's own state stays. A service that sends only some sections must not reopen
// the setup over the board, which would also stop every poll until someone walks up to it.
void keep_unsent_onboarding(const config::AppConfig& applied, ReceivedConfig& received);

// Shortest token a protocol-2 block may carry (counted in bytes as stored, untrimmed).
inline constexpr std::size_t kMinProtocol2TokenBytes = 40;

}  // namespace kavlon::remote
