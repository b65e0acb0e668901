/*
 * Answers HTTPS requests from in-memory state so that a test can script, steer and inspect a
 * client's conversation with a service. Each GET or POST enters State::handle, which records it
 * and then either plays the next scripted reply for its path or passes it to serve, the stateful
 * default. The public methods read and change that same State from the test's thread, so one mutex
 * guards everything but the server itself. Replies go out through answer without the mutex, while
 * serve holds it from start to end.
 */
#include "support/fake_companion.h"

#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "support/loopback_server.h"

namespace kavlon::test {
namespace {

using nlohmann::json;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The size check must come first: this form of std::equal reads as many characters from b as a
// has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// A 48-byte token: long enough for protocol 2.
std::string make_token(std::string_view kind, int serial) {
  // The serial keeps tokens of one kind distinct, and the padding brings them to length: kind
  // "paired" and serial 2 give "paired-2-" (9 characters) followed by 39 times 'k'.
  std::string token = std::string(kind) + "-" + std::to_string(serial) + "-";
  token.resize(48, 'k');
  return token;
}

void reply_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) return value;
  return std::nullopt;
}

struct FakeCompanion::State {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RecordedRequest> requests;
  std::map<std::string, std::vector<ScriptedReply>> scripts;
  std::map<std::string, std::string, std::less<>> tokens;  // token -> board id
  std::map<std::string, std::string> retiring;              // rotation command id -> old token
  std::optional<std::pair<std::uint64_t, json>> config;
  std::vector<std::pair<std::string, std::string>> commands;
  std::vector<json> results;
  std::vector<std::string> screenshots;
  int serial = 0;
  LoopbackServer server{LoopbackServer::Scheme::https};  // last: stopped before what its handlers use

  // Runs on the server's threads. The request is recorded before it is answered, so a test woken
  // by wait_for_requests may look before serve has applied the request's effects.
  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record{req.method, req.target, req.path, {}, req.body};
    for (const auto& [name, value] : req.headers) record.headers.emplace_back(name, value);
    std::optional<ScriptedReply> scripted;
    {
      // The lock covers only the recording and the taking of a script. It must be free again
      // before answer, whose stall would otherwise block the test and other handlers, and before
      // serve, which locks the same non-recursive mutex.
      std::lock_guard lock(mutex);
      requests.push_back(record);
      if (auto it = scripts.find(req.path); it != scripts.end() && !it->second.empty()) {
        scripted = std::move(it->second.front());
        it->second.erase(it->second.begin());
      }
    }
    changed.notify_all();
    if (scripted) {
      // A scripted reply replaces the default entirely: no token is checked, no command is
      // acknowledged and no state beyond the record changes.
      answer(*scripted, res);
      return;
    }
    serve(req, record, res);
  }

  void answer(const ScriptedReply& reply, httplib::Response& res) {
    if (reply.stall.count() > 0) server.hold(reply.stall);
    res.status = reply.status;
    if (reply.close_mid_body) {
      // The provider runs after the handler has returned, when the scripted reply is gone, so the
      // lambda needs its own copy of the body.
      const std::string body = reply.body;
      res.set_content_provider(body.size(), reply.content_type,
                               [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 // The full length has been announced, so the client sees a
                                 // truncated body: of 11 bytes, 5 are sent.
                                 sink.write(body.data(), body.size() / 2);
                                 return false;  // ends the connection mid-body
                               });
      return;
    }
    if (!reply.body.empty() || reply.status != 204) res.set_content(reply.body, reply.content_type);
  }

  // The bearer token, when it is registered.
  std::optional<std::string> authorised(const RecordedRequest& record) {
    // Reads tokens without locking; the caller must hold the mutex, as serve does. The scheme is
    // matched exactly, including its single space, and the 7 skipped below is the length of
    // "Bearer ".
    const auto header = record.header("Authorization");
    if (!header || !header->starts_with("Bearer ")) return std::nullopt;
    std::string token = header->substr(7);
    if (!tokens.count(token)) return std::nullopt;
    return token;
  }

  void serve(const httplib::Request& req, const RecordedRequest& record, httplib::Response& res) {
    std::lock_guard lock(mutex);
    const std::string& path = req.path;
    if (path == "/api/fleet/pair/start" || path == "/api/v2/pair/start") {
      // Parsing without exceptions turns a malformed or empty body into a discarded value, which
      // is not an object, so pairing still succeeds with a generated board id.
      const json body = json::parse(req.body, nullptr, false);
      std::string board_id = body.is_object() && body.value("board_id", "") != "" ? body.value("board_id", "")
                                                                                  : "board-" + std::to_string(++serial);
      // Board ids and tokens share one counter: a first pairing without a board id yields
      // "board-1" and a token starting "paired-2-".
      const std::string token = make_token("paired", ++serial);
      tokens[token] = board_id;
      reply_json(res, 200,
                 {{"board_id", board_id}, {"board_token", token}, {"pairing_code", "482913"},
                  {"expires_at", "2030-01-01T00:10:00Z"}});
      return;
    }
    const auto token = authorised(record);
    if (!token) {
      reply_json(res, 401, {{"error", "unauthorized"}});
      return;
    }
    if (path == "/api/fleet/board/config" && req.method == "GET") {
      const std::string revision = req.get_param_value("revision");
      // Compared as text and for difference, not order: with revision 7 set, "7" gets 204, while
      // "6", "8" or a missing parameter gets the configuration.
      if (config && std::to_string(config->first) != revision) {
        reply_json(res, 200, {{"revision", config->first}, {"config", config->second}});
      } else {
        res.status = 204;
      }
    } else if (path == "/api/v2/device/sync" && req.method == "POST") {
      const json body = json::parse(req.body, nullptr, false);
      if (!body.is_object()) {
        reply_json(res, 400, {{"error", "bad request"}});
        return;
      }
      for (const json& result : body.value("command_results", json::array())) {
        results.push_back(result);
        const std::string id = result.value("id", "");
        // A result removes its command whether it reports success or failure, and before the reply
        // lists what is left, so an acknowledged command is not sent again in this answer.
        std::erase_if(commands, [&](const auto& command) { return command.first == id; });
        // Only a success retires the old token. After a failure the entry stays, and both tokens
        // remain accepted.
        if (auto it = retiring.find(id); it != retiring.end() && result.value("success", false)) {
          tokens.erase(it->second);
          retiring.erase(it);
        }
      }
      json reply = json::object();
      json listed = json::array();
      for (const auto& [id, name] : commands) listed.push_back({{"id", id}, {"command", name}});
      reply["commands"] = std::move(listed);
      // A missing applied_revision counts as 0, so a configuration set with revision 0 is not sent
      // to a client that omits the field.
      if (config && body.value("applied_revision", std::uint64_t{0}) != config->first) {
        reply["config"] = {{"revision", config->first}, {"value", config->second}};
      }
      reply_json(res, 200, reply);
    } else if (path == "/api/v2/device/screenshots" && req.method == "POST") {
      screenshots.push_back(req.body);
      reply_json(res, 200, {{"id", "shot-" + std::to_string(screenshots.size())}});
    } else if (path == "/api/v2/device/credentials/rotate" && req.method == "POST") {
      const std::string fresh = make_token("rotated", ++serial);
      tokens[fresh] = tokens[*token];
      // Ties the token used for this request to the command id in the query; the sync branch looks
      // it up there when the result arrives.
      retiring[req.get_param_value("command_id")] = *token;
      reply_json(res, 200, {{"board_token", fresh}});
    } else {
      reply_json(res, 404, {{"error", "not found"}});
    }
  }
};

FakeCompanion::FakeCompanion() : state_(std::make_unique<State>()) {
  State& s = *state_;
  // The reference stays good because State lives on the heap and its server, destroyed first,
  // joins its thread before the other members go.
  const auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); };
  s.server.routes().Get(".*", handler);
  s.server.routes().Post(".*", handler);
  s.server.start();
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
FakeCompanion::~FakeCompanion() = default;

std::string FakeCompanion::origin() const { return state_->server.origin(); }

const std::string& FakeCompanion::ca_file() const { return state_->server.ca_file(); }

void FakeCompanion::script(std::string path, ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->scripts[std::move(path)].push_back(std::move(reply));
}

void FakeCompanion::add_token(std::string token, std::string board_id) {
  std::lock_guard lock(state_->mutex);
  state_->tokens[std::move(token)] = std::move(board_id);
}

bool FakeCompanion::token_valid(std::string_view token) const {
  std::lock_guard lock(state_->mutex);
  return state_->tokens.find(token) != state_->tokens.end();
}

void FakeCompanion::set_config(std::uint64_t revision, nlohmann::json value) {
  std::lock_guard lock(state_->mutex);
  // Replaces revision and value together under the lock, so a handler can't pair a new revision
  // with an old value.
  state_->config.emplace(revision, std::move(value));
}

void FakeCompanion::queue_command(std::string id, std::string command) {
  std::lock_guard lock(state_->mutex);
  state_->commands.emplace_back(std::move(id), std::move(command));
}

std::vector<std::string> FakeCompanion::queued_command_ids() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> ids;
  for (const auto& [id, name] : state_->commands) ids.push_back(id);
  return ids;
}

std::vector<RecordedRequest> FakeCompanion::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

bool FakeCompanion::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  // The predicate is tested before waiting, so requests recorded earlier count and the call may
  // return at once.
  return state_->changed.wait_for(lock, timeout, [&] { return state_->requests.size() >= count; });
}

std::vector<nlohmann::json> FakeCompanion::command_results() const {
  std::lock_guard lock(state_->mutex);
  return state_->results;
}

std::vector<std::string> FakeCompanion::screenshots() const {
  std::lock_guard lock(state_->mutex);
  return state_->screenshots;
}

}  // namespace kavlon::test
