#pragma once
// Turns the configured live address into a stream address that ffmpeg and the players can open:
// an HLS playlist as is, a video-site link through yt-dlp, the Kotel preset's fixed playlist,
// or a StreamVu player link through the service's link and player records.
//
// Blocking (two HTTP requests of at most 15 s each, or yt-dlp runs of at most 60 s each): call it
// on a worker, never on the frame loop. Stateless; any thread, several at once.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/app_config.h"
#include "config/services.h"

namespace kavlon::video {

inline constexpr std::chrono::seconds kRecordRequestTimeout{15};
inline constexpr std::chrono::seconds kYtDlpTimeout{60};

// Where the fixed addresses point; tests put a loopback server in their place.
struct StreamServices {
  std::string streamvu_records_origin = std::string(config::services::streamvu_records_origin);
  std::string kotel_playlist_url = std::string(config::services::kotel_playlist_url);
};

// `url` is the configured address with surrounding white space removed. The error is one
// English line for the panel ("invalid StreamVu player URL", "yt-dlp not found. ...", ...).
// Only web addresses are handed to yt-dlp; the result is not checked here (see web_address.h).
// yt-dlp's error output reaches the text only as its first 2 KiB. `stop` ends the requests and
// yt-dlp at once (the result is then an error nobody needs to read).
Result<std::string> resolve_inline_stream_url(std::string_view url, config::WebEmbedKind kind,
                                              const StreamServices& services = {}, const std::stop_token& stop = {});

// The StreamVu records, read strictly (base/json_strict.h) from JSON objects (other keys ignored,
// a key given twice refused) or from arrays holding the values in field order. Exposed for tests.
struct StreamVuLink {
  std::string player_uuid;  // "playeruuid"
};
struct StreamVuPlayer {
  std::string use_token;                     // "usetoken"
  std::string stream_server;                 // "streamserver"
  std::string path_stream;                   // "pathstream"
  std::optional<std::string> cdn_domain;     // "svucdnadomain": string, null or absent
};
Result<StreamVuLink> read_streamvu_link(std::string_view json_text);
Result<StreamVuPlayer> read_streamvu_player(std::string_view json_text);

// The player id of a StreamVu player address: the query's first parameter, trimmed. Empty when
// the address has no "?" or the id is shorter than 32 bytes or holds no "-".
std::optional<std::string> compute_streamvu_player_id(std::string_view url);

}  // namespace kavlon::video
