#pragma once
// The records exchanged with the companion service, their JSON writers and their readers.
//
// Sent records become a JSON value first, so every object's keys go out in ascending byte
// order at every level (the embedded configuration included), then compact JSON text
// (config::to_json_text).
//
// Received records are read strictly (base/json_strict.h): a required field that is absent or
// a field given twice in one object is an error, keys not listed are ignored, and a record may
// come positionally as an array of its fields in the order listed here. Integers are unsigned
// 64-bit (a negative, fractional or larger number is an error); strings are kept untrimmed.
// A field holding a configuration takes any JSON value, inside which a repeated key keeps its
// last member; the configuration reader (remote/config_from_json.h) reads it later.
//
// The board token travels only as the bearer credential and inside the configuration's JSON
// form; nothing here logs. Pure; any thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/services.h"

namespace kavlon::remote {

// What every request names as the board's program and platform.
inline constexpr std::string_view kAppVersion = config::services::product_version;
inline constexpr std::string_view kPlatform = "linux";

// ----- sent ----------------------------------------------------------------------------------

// The outcome of one remote command, as the service sees it.
struct CommandResult {
  std::string id;  // the command's id as received
  bool success = false;
  std::string result;  // the result text
  bool operator==(const CommandResult&) const = default;
};

struct V2Health {
  std::string app_version = std::string(kAppVersion);
  std::string platform = std::string(kPlatform);
  std::uint64_t uptime_seconds = 0;  // always 0
  std::string last_error;            // always empty
};

struct V2SyncRequest {
  std::uint64_t applied_revision = 0;
  nlohmann::json bootstrap_config;  // the applied configuration's JSON form
  V2Health health;
  std::vector<CommandResult> command_results;
  std::optional<std::uint64_t> rejected_revision;  // null when no refusal is reported
  std::string rejection_reason;                    // empty when none
};

struct PairingRequest {
  std::string board_id;  // as stored, possibly empty
  std::string display_name;
  std::string app_version = std::string(kAppVersion);
  std::string platform = std::string(kPlatform);
  nlohmann::json config;  // the configuration handed to pairing, in its JSON form
};

nlohmann::json to_json_value(const CommandResult& record);
nlohmann::json to_json_value(const V2Health& record);
// These two consume the record: the configuration inside may be tens of megabytes.
nlohmann::json to_json_value(V2SyncRequest record);
nlohmann::json to_json_value(PairingRequest record);

// ----- received ------------------------------------------------------------------------------

struct RemoteCommand {
  std::string id;
  std::string command;  // the command's name
  bool operator==(const RemoteCommand&) const = default;
};

// Protocol 1's reply to a configuration poll: both fields required.
struct RemoteConfigResponse {
  std::uint64_t revision = 0;
  nlohmann::json config;
};

struct V2RemoteConfig {
  std::uint64_t revision = 0;
  nlohmann::json value;
};

// Protocol 2's reply to a sync: `config` absent or null means none; `commands` absent means
// none (null is an error).
struct V2SyncResponse {
  std::optional<V2RemoteConfig> config;
  std::vector<RemoteCommand> commands;
};

// `board_token` is a credential: never log, display or quote it. The keys `device_id` and
// `device_token` are read as `board_id` and `board_token`.
struct PairingResult {
  std::string board_id;
  std::string board_token;
  std::string pairing_code;
  std::string expires_at;
};

struct ScreenshotUploadResponse {
  std::string id;  // the service's id of the stored image
};

// `board_token` is a credential: never log, display or quote it.
struct CredentialRotationResponse {
  std::string board_token;
};

// Each reads one whole reply body; the error is the reader's text (the caller adds its prefix).
Result<RemoteConfigResponse> read_remote_config_response(std::string_view text);
Result<V2SyncResponse> read_v2_sync_response(std::string_view text);
Result<PairingResult> read_pairing_result(std::string_view text);
Result<ScreenshotUploadResponse> read_screenshot_upload_response(std::string_view text);
Result<CredentialRotationResponse> read_credential_rotation_response(std::string_view text);

}  // namespace kavlon::remote
