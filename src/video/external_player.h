#pragma once
// "Open external": the live stream in mpv, else VLC, else the configured address in the
// desktop's default opener (xdg-open). The board never waits for a started program; a job of
// the engine's JobOwner watches it and reaps it when it exits, and ends it (its process group)
// when the board goes, so no player outlives the board.

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "base/child_process.h"
#include "base/jobs.h"
#include "config/app_config.h"
#include "video/stream_address.h"

namespace kavlon::video {

inline constexpr std::string_view kPlayerOpenedText = "Opened in mpv/vlc using direct HLS stream";
inline constexpr std::string_view kBrowserOpenedText = "Opened in system browser";

// A launch's outcome: a success message (shown as the panel's status) or an error message
// (shown after "Open failed").
struct ExternalLaunchOutcome {
  bool ok = false;
  std::string message;
};

// The outcome and the program it started, if any, for its owner to watch (and to end: the
// ChildProcess kills its group when destroyed). A program started by xdg-open outlives it.
struct ExternalLaunch {
  ExternalLaunchOutcome outcome;
  std::optional<ChildProcess> program;
};

// Resolves the address and starts the first program that can be started. Blocking (the
// resolution may take up to two minutes; `stop` ends it): call it on a worker. `url` is the
// trimmed configured address. Only web addresses reach the programs; mpv is given "--" before
// the address.
ExternalLaunch launch_native_embed(std::string_view url, config::WebEmbedKind kind, bool muted,
                                   const StreamServices& services = {}, const std::stop_token& stop = {});

// Runs launch_native_embed on a job of `jobs`, which then waits for the started program to exit
// (reaping it) or for the owner to stop, which ends the program. The receiver gets exactly one
// outcome, as soon as the program has started.
Receiver<ExternalLaunchOutcome> start_external_launch(JobOwner& jobs, std::string url, config::WebEmbedKind kind,
                                                      bool muted, StreamServices services = {});

}  // namespace kavlon::video
