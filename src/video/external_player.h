#pragma once
// "Open external": the live stream in mpv, else VLC, else the configured address in the
// desktop's default opener (xdg-open). Started programs live on their own; the board never
// waits for them (a background thread only reaps each one when it exits).

#include <string>
#include <string_view>

#include "base/channel.h"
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

// Resolves the address and starts the first program that can be started. Blocking (the
// resolution may take up to two minutes): call it on a worker. `url` is the trimmed configured
// address. Only web addresses reach the programs; mpv is given "--" before the address.
ExternalLaunchOutcome launch_native_embed(std::string_view url, config::WebEmbedKind kind, bool muted,
                                          const StreamServices& services = {});

// Runs launch_native_embed on a new worker; its receiver gets exactly one outcome.
Receiver<ExternalLaunchOutcome> start_external_launch(std::string url, config::WebEmbedKind kind, bool muted,
                                                      StreamServices services = {});

}  // namespace kavlon::video
