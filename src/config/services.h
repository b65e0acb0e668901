#pragma once
// Addresses and identifiers of the outside services the configuration refers to, kept in one
// place so the defaults, the live-stream presets and normalisation always agree.
//
// FIXME: the hosts and identifiers below are placeholders on reserved names; put in the real
// companion origin, StreamVu player and record service, Kotel camera provider (player page and
// stream host) and retired video before release.

#include <string_view>

#include "base/version.h"

namespace kavlon::config::services {

// The companion web service: an HTTPS origin, no path, no trailing slash. Default of
// `service_url` and `gateway_base_url`, and the contact inside the weather User-Agent.
inline constexpr std::string_view companion_origin = "https://kavlon.example";

// Product name and version as they appear in the default weather User-Agent.
inline constexpr std::string_view product_name = "Kavlon";
inline constexpr std::string_view product_version = program_version;

// "Kavlon/0.7.2 (+https://kavlon.example)"
inline constexpr std::string_view default_weather_user_agent = "Kavlon/" KAVLON_VERSION_TEXT " (+https://kavlon.example)";

// Spliced from literals above so it can be a constant; it must stay "name/version (+origin)".
static_assert(default_weather_user_agent.size() ==
                  product_name.size() + 1 + product_version.size() + 3 + companion_origin.size() + 1 &&
              default_weather_user_agent.starts_with(product_name) &&
              default_weather_user_agent.substr(product_name.size() + 1, product_version.size()) ==
                  product_version &&
              default_weather_user_agent.substr(default_weather_user_agent.size() - companion_origin.size() - 1,
                                                companion_origin.size()) == companion_origin);

// The User-Agent shipped by early versions; normalisation replaces it.
inline constexpr std::string_view legacy_weather_user_agent = "Kavlon/0.1 (set contact in config.toml)";

// A Zelle label of the kind owners enter (a contact telephone number), shown as an example in
// the empty field: never a default, which the board would show as if it were the shul's own.
inline constexpr std::string_view zelle_label_example = "(718) 555-0170";

// Live770 player on the StreamVu service: path "/player/", query = the player's identifier.
inline constexpr std::string_view live_770_player_id = "5b0d6c1e-8f2a-4c3b-9e71-2a4f6d8c0b93";
inline constexpr std::string_view live_770_url =
    "https://player.streamvu.example/player/?5b0d6c1e-8f2a-4c3b-9e71-2a4f6d8c0b93";

// The Kotel camera provider: its player-page host (lower case), the preset's player page and
// the path of its HLS playlist.
inline constexpr std::string_view kotel_player_host = "kotelcam.example";
inline constexpr std::string_view kotel_url = "https://kotelcam.example/player?channel=kotel3&video=live";
inline constexpr std::string_view kotel_playlist_path = "live_kotel3_abr/playlist.m3u8";

// The Kotel camera's fixed HLS playlist, played for every address of the Kotel preset. Its path
// ends in `kotel_playlist_path` (in another letter case), so it is itself detected as Kotel.
inline constexpr std::string_view kotel_playlist_url =
    "https://stream.kotelcam.example/23595/Live_Kotel3_ABR/playlist.m3u8";

// The StreamVu service's record origin (no trailing slash): link records at
// "{origin}/links/{player id}.json", player records at "{origin}/players/{player uuid}.json".
inline constexpr std::string_view streamvu_records_origin = "https://api.streamvu.example";

// An address containing one of these followed by "/" is a video-site link, resolved by yt-dlp.
inline constexpr std::string_view youtube_domain = "youtube.com";
inline constexpr std::string_view youtube_short_domain = "youtu.be";

// The public US ZIP-code lookup service: an HTTPS origin, no trailing slash; a place is asked
// for at "{origin}/us/{five digits}".
inline constexpr std::string_view zip_lookup_origin = "https://api.zippopotam.us";

// Identifier (lower case, 11 characters) of the Kotel video that is no longer served.
inline constexpr std::string_view retired_kotel_video_id = "k7q2wz9xr4m";

}  // namespace kavlon::config::services
