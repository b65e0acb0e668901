#pragma once
// A fake companion service for tests: HTTPS on 127.0.0.1 at a port the system picks, with a
// certificate from an authority made when the service starts (trust it through ca_file(),
// e.g. SSL_CERT_FILE=ca_file() for a whole program).
//
// It records every request, answers scripted replies first (per path, in order) and otherwise
// behaves as a small service of its own:
//   GET  /api/fleet/board/config      204, or the set configuration when its revision differs
//                                      from the query's `revision`
//   POST /api/v2/device/sync          the queued commands and, when its revision differs from the
//                                      request's `applied_revision`, the set configuration;
//                                      `command_results` acknowledge queued commands
//   POST /api/fleet/pair/start, /api/v2/pair/start
//                                      a new board id (or the one sent), token, code and expiry
//   POST /api/v2/device/screenshots    stores the body, answers {"id":"shot-N"}
//   POST /api/v2/device/credentials/rotate
//                                      a new 48-byte token; the old one stays valid until a
//                                      sync reports the rotation's command as a success
// Every route but pairing wants `Authorization: Bearer {a registered token}`, else 401.
//
// Thread-safe: the server's threads and the test's thread share it under a lock.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavlon::test {

struct RecordedRequest {
  std::string method;
  std::string target;  // path with query, as sent
  std::string path;    // without the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // raw bytes

  // The first header of that name (ASCII case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

struct ScriptedReply {
  int status = 200;
  std::string body;  // sent byte for byte: duplicate keys, broken JSON, anything
  std::string content_type = "application/json";
  // Waits this long before answering (cut short when the service shuts down).
  std::chrono::milliseconds stall{0};
  // Announces the whole body, sends its first half and closes the connection.
  bool close_mid_body = false;
};

class FakeCompanion {
 public:
  FakeCompanion();
  ~FakeCompanion();
  FakeCompanion(const FakeCompanion&) = delete;
  FakeCompanion& operator=(const FakeCompanion&) = delete;

  // "https://127.0.0.1:{port}", without a trailing slash.
  std::string origin() const;
  // A PEM file holding the authority that signed the service's certificate.
  const std::string& ca_file() const;

  // Answered, in order, to the next requests for `path` (no query), before any default.
  void script(std::string path, ScriptedReply reply);

  // Tokens the service accepts as bearer credentials, each for a board id.
  void add_token(std::string token, std::string board_id);
  bool token_valid(std::string_view token) const;

  // The configuration the service hands out (a JSON value, sent as given) and its revision.
  void set_config(std::uint64_t revision, nlohmann::json value);
  // Listed with every sync until a command result with its id arrives.
  void queue_command(std::string id, std::string command);
  std::vector<std::string> queued_command_ids() const;

  std::vector<RecordedRequest> requests() const;
  // Waits until at least `count` requests were recorded; false on time-out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  // Every command result received in sync requests, in order.
  std::vector<nlohmann::json> command_results() const;
  // Bodies received by the screenshot route.
  std::vector<std::string> screenshots() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kavlon::test
