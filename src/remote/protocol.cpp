/*
 * Turns the records sent to the companion service into JSON values, and reply bodies into typed
 * records. Each writer builds one object; the sync writer calls the health and command-result
 * writers for its nested parts. Each reader passes json::decode_json a lambda that wraps the root
 * node in a JsonRecord with one of the field tables below, then picks fields by their index in
 * that table. A table and the indexes used with it therefore have to change together. No state is
 * kept between calls.
 */
#include "remote/protocol.h"

#include "base/json_strict.h"

namespace kavlon::remote {
namespace {

using Json = nlohmann::json;
using json::JsonField;
using json::JsonNode;
using json::JsonRecord;

constexpr JsonField kRemoteConfigResponse[] = {{"revision"}, {"config"}};
// The table does not say whether a field may be absent; the reader decides that by calling
// required or optional.
constexpr JsonField kV2SyncResponse[] = {{"config"}, {"commands"}};
constexpr JsonField kV2RemoteConfig[] = {{"revision"}, {"value"}};
constexpr JsonField kRemoteCommand[] = {{"id"}, {"command"}};
// A second string in an entry is another key for the same field, not a field of its own: board_id
// and device_id share index 0, and pairing_code is index 2.
constexpr JsonField kPairingResult[] = {
    {"board_id", "device_id"}, {"board_token", "device_token"}, {"pairing_code"}, {"expires_at"}};
constexpr JsonField kScreenshotUploadResponse[] = {{"id"}};
constexpr JsonField kCredentialRotationResponse[] = {{"board_token"}};

RemoteCommand read_command(const JsonNode& node) {
  JsonRecord r(node, "RemoteCommand", kRemoteCommand);
  // Filled in member order, id then command. Both are strings, so a swap would still compile.
  return {json::read_json_string(r.required(0)), json::read_json_string(r.required(1))};
}

V2RemoteConfig read_v2_remote_config(const JsonNode& node) {
  JsonRecord r(node, "V2RemoteConfig", kV2RemoteConfig);
  V2RemoteConfig out;
  out.revision = json::read_json_u64(r.required(0));
  out.value = r.required(1).take();
  return out;
}

}  // namespace

Json to_json_value(const CommandResult& record) {
  Json out = Json::object();
  out["id"] = record.id;
  out["success"] = record.success;
  out["result"] = record.result;
  return out;
}

Json to_json_value(const V2Health& record) {
  Json out = Json::object();
  out["app_version"] = record.app_version;
  out["platform"] = record.platform;
  out["uptime_seconds"] = record.uptime_seconds;
  out["last_error"] = record.last_error;
  return out;
}

Json to_json_value(V2SyncRequest record) {
  Json results = Json::array();
  // Results keep their order, and an empty list still goes out as an empty array rather than a
  // missing key.
  for (const auto& result : record.command_results) results.push_back(to_json_value(result));
  Json out = Json::object();
  out["applied_revision"] = record.applied_revision;
  out["bootstrap_config"] = std::move(record.bootstrap_config);
  out["health"] = to_json_value(record.health);
  out["command_results"] = std::move(results);
  // The test is on presence, not on value: a held 0 goes out as 0, and only an empty optional as
  // null. Both branches are spelled as Json because the conditional operator needs a common type.
  out["rejected_revision"] = record.rejected_revision ? Json(*record.rejected_revision) : Json(nullptr);
  out["rejection_reason"] = record.rejection_reason;
  return out;
}

Json to_json_value(PairingRequest record) {
  Json out = Json::object();
  out["board_id"] = record.board_id;
  out["display_name"] = record.display_name;
  out["app_version"] = record.app_version;
  out["platform"] = record.platform;
  out["config"] = std::move(record.config);
  return out;
}

Result<RemoteConfigResponse> read_remote_config_response(std::string_view text) {
  return json::decode_json<RemoteConfigResponse>(text, [](const JsonNode& root) {
    JsonRecord r(root, "RemoteConfigResponse", kRemoteConfigResponse);
    RemoteConfigResponse out;
    out.revision = json::read_json_u64(r.required(0));
    out.config = r.required(1).take();
    return out;
  });
}

Result<V2SyncResponse> read_v2_sync_response(std::string_view text) {
  return json::decode_json<V2SyncResponse>(text, [](const JsonNode& root) {
    JsonRecord r(root, "V2SyncResponse", kV2SyncResponse);
    V2SyncResponse out;
    // Null has to be caught here, since read_v2_remote_config would treat it as a record and ask
    // for its required fields.
    if (auto config = r.optional(0); config && !config->value().is_null()) {
      out.config = read_v2_remote_config(*config);
    }
    if (auto commands = r.optional(1)) out.commands = json::read_json_sequence<RemoteCommand>(*commands, read_command);
    return out;
  });
}

Result<PairingResult> read_pairing_result(std::string_view text) {
  return json::decode_json<PairingResult>(text, [](const JsonNode& root) {
    JsonRecord r(root, "PairingResult", kPairingResult);
    PairingResult out;
    out.board_id = json::read_json_string(r.required(0));
    out.board_token = json::read_json_string(r.required(1));
    out.pairing_code = json::read_json_string(r.required(2));
    out.expires_at = json::read_json_string(r.required(3));
    return out;
  });
}

Result<ScreenshotUploadResponse> read_screenshot_upload_response(std::string_view text) {
  return json::decode_json<ScreenshotUploadResponse>(text, [](const JsonNode& root) {
    JsonRecord r(root, "ScreenshotUploadResponse", kScreenshotUploadResponse);
    return ScreenshotUploadResponse{json::read_json_string(r.required(0))};
  });
}

Result<CredentialRotationResponse> read_credential_rotation_response(std::string_view text) {
  return json::decode_json<CredentialRotationResponse>(text, [](const JsonNode& root) {
    JsonRecord r(root, "CredentialRotationResponse", kCredentialRotationResponse);
    return CredentialRotationResponse{json::read_json_string(r.required(0))};
  });
}

}  // namespace kavlon::remote
