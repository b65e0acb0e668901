#pragma once
// One poll of the companion service, as a worker runs it: the protocol-1 configuration poll or
// the protocol-2 device sync, ending in one message.
//
// The run_ functions block (worker threads only) until the reply, or until `stop` is asked
// (the request then ends at once as a failed poll). The start_ functions return at once with the
// job, run by `jobs`, which gets exactly one message; letting the job go stops its request.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"
#include "remote/protocol.h"
#include "remote/received_config.h"

namespace kavlon::remote {

// A good poll: the commands in the order received (always none with protocol 1) and the
// received configuration, when the reply carried one.
struct RemoteSync {
  std::vector<RemoteCommand> commands;
  std::optional<ReceivedConfig> configuration;
};

// A failed poll. `rejected_revision` is set only when a protocol-2 reply carried a
// configuration that was refused.
struct RemotePollError {
  std::optional<std::uint64_t> rejected_revision;
  std::string message;
};

using PollMessage = std::variant<RemoteSync, RemotePollError>;

// A refused configuration, reported with every sync until a good poll.
struct Rejection {
  std::uint64_t revision = 0;
  std::string reason;
  bool operator==(const Rejection&) const = default;
};

// Protocol 1: GET `url` (config_poll_url); 204 means nothing new.
PollMessage run_config_poll(const std::string& url, const std::string& token, std::stop_token stop = {});

// Protocol 2: POST `url` (device_sync_url) with the sync request built from the applied
// configuration (its revision and JSON form), the results and the refusal to report.
PollMessage run_device_sync(const std::string& url, const std::string& token, config::AppConfig applied,
                            std::vector<CommandResult> results, std::optional<Rejection> rejection,
                            std::stop_token stop = {});

// The same on a job of `jobs`. An error of the Result is the worker's own failure (an escaped
// exception, or no thread to run on), to be reported like a failed poll.
Job<Result<PollMessage>> start_config_poll(JobOwner& jobs, std::string url, std::string token);
Job<Result<PollMessage>> start_device_sync(JobOwner& jobs, std::string url, std::string token,
                                           config::AppConfig applied, std::vector<CommandResult> results,
                                           std::optional<Rejection> rejection);

}  // namespace kavlon::remote
