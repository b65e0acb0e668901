/*
 * Picks a way to resolve the configured address by looking at its text first and its configured
 * kind last. YouTube links go through a yt-dlp run, StreamVu links through two JSON records where
 * the first names the second, and the remaining cases return an address without any request. Each
 * step returns early with its own error text, so a later step can rely on the earlier ones having
 * succeeded. No state is kept between calls; the stop token is passed down to every request and
 * program run.
 */
#include "video/stream_address.h"

#include <vector>

#include "base/ascii.h"
#include "base/child_process.h"
#include "base/json_strict.h"
#include "base/shown_value.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "net/http.h"
#include "net/url.h"
#include "video/web_address.h"

namespace kavlon::video {
namespace {

// The readers below fetch fields by their position in these tables, so reordering a table means
// changing the indexes there too.
constexpr json::JsonField kLinkFields[] = {{"playeruuid"}};
constexpr json::JsonField kPlayerFields[] = {{"usetoken"}, {"streamserver"}, {"pathstream"}, {"svucdnadomain"}};

// Fetches one record's body, bounded in both time and size (1 MiB), so a wrong or endless reply
// cannot hold the worker or fill its memory.
Result<std::string> get_record(const std::string& url, const std::stop_token& stop) {
  net::HttpRequest request;
  request.url = url;
  request.total_timeout = kRecordRequestTimeout;
  request.max_body_bytes = 1024 * 1024;
  request.stop = stop;
  auto response = net::http_send(request);
  if (!response) return make_error(response.error());
  return std::move(response->body);
}

// Output lines as yt-dlp writes them: UTF-8 with bad bytes replaced, "\r\n" or "\n" endings.
std::vector<std::string> output_lines(const std::string& bytes) {
  const std::string text = utf8_replace_invalid(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Steps over the line feed. When the last line has none, `end` is the text's size and this
    // ends the loop, so "a\r\nb" gives "a" and "b". Blank lines inside the text are kept as empty
    // strings.
    start = end + 1;
  }
  return lines;
}

Result<std::string> resolve_with_yt_dlp(std::string_view url, const std::stop_token& stop) {
  // The address goes to another program: it must be a web address, and "--" keeps even a
  // strange one from being read as an option.
  if (auto web = check_web_address(url); !web) return make_error(web.error());

  // A cheap version query comes first, so that a missing program gets an install hint instead of a
  // general start error.
  auto probe = run_quietly({"yt-dlp", "--version"}, kYtDlpTimeout, stop);
  if (!probe || probe->timed_out || !probe->status.success()) {
    return make_error("yt-dlp not found. Install with: sudo apt-get install -y yt-dlp");
  }
  // Its standard output holds the stream addresses (long signed ones among them); its error
  // text is only logged and shown, so a little more than the logs keep is enough.
  auto run = run_and_collect({"yt-dlp", "-g", "--no-playlist", "--no-warnings", "--", std::string(url)}, kYtDlpTimeout,
                             {.out = 64 * 1024, .err = kProgramOutputForLogs + 4}, stop);
  if (!run) return make_error("yt-dlp failed to start: " + run.error());
  // Stop and time-out are tested before the exit status, since a run that was cut short says
  // nothing useful through its status.
  if (run->stopped) return make_error("yt-dlp was stopped");
  if (run->timed_out) {
    return make_error("yt-dlp did not finish within " + std::to_string(kYtDlpTimeout.count()) + " s");
  }
  if (run->status.success()) {
    // yt-dlp can print separate video and audio addresses, one per line; the first line that is a
    // web address wins and other lines are passed over.
    for (const auto& line : output_lines(run->out)) {
      const std::string_view t = trim_white_space(line);
      if (t.starts_with("http://") || t.starts_with("https://")) return std::string(t);
    }
    return make_error("yt-dlp returned no playable stream URL");
  }
  // The program's own words are preferred; the exit status is reported only when it left no error
  // text.
  const std::string err = compute_output_for_logs(run->err);
  if (!err.empty()) return make_error("yt-dlp error: " + err);
  return make_error("yt-dlp exited with status " + run->status.describe());
}

Result<std::string> resolve_streamvu(std::string_view url, const StreamServices& services,
                                     const std::stop_token& stop) {
  const auto id = compute_streamvu_player_id(url);
  if (!id) return make_error("invalid StreamVu player URL");

  // Encoding keeps characters such as "/" in the id from changing the path of the request. The
  // same is done below with the player id, which comes from the first record.
  auto link_body = get_record(services.streamvu_records_origin + "/links/" + net::percent_encode(*id) + ".json", stop);
  if (!link_body) return make_error("link lookup failed: " + link_body.error());
  auto link = read_streamvu_link(*link_body);
  if (!link) return make_error("link JSON parse failed: " + link.error());

  auto player_body = get_record(services.streamvu_records_origin + "/players/" +
                                net::percent_encode(link->player_uuid) + ".json", stop);
  if (!player_body) return make_error("player lookup failed: " + player_body.error());
  auto player = read_streamvu_player(*player_body);
  if (!player) return make_error("player JSON parse failed: " + player.error());

  // Tested before the address is built, so a player that needs a token is refused whatever its
  // path or server says.
  if (equal_ignoring_ascii_case(player->use_token, "yes")) {
    return make_error("tokenized StreamVu HLS is not supported for native playback");
  }
  // A path that is already a full address is returned unchanged and the server name is not looked
  // at; only a relative path needs the rules below.
  if (ascii_lower(player->path_stream).starts_with("http")) return player->path_stream;
  if (equal_ignoring_ascii_case(player->stream_server, "svucdna")) {
    // The domain is optional in the record and is required only on this branch.
    if (!player->cdn_domain) return make_error("missing svucdnadomain");
    // Leading slashes are removed because the join adds one: "//a/b.m3u8" becomes "/a/b.m3u8"
    // after the domain.
    std::string_view path = player->path_stream;
    while (path.starts_with('/')) path.remove_prefix(1);
    return "https://" + *player->cdn_domain + "/" + std::string(path);
  }
  return make_error("unsupported StreamVu streamserver '" + shown_value(player->stream_server) + "'");
}

}  // namespace

std::optional<std::string> compute_streamvu_player_id(std::string_view url) {
  const std::string_view t = trim_white_space(url);
  const auto q = t.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = t.substr(q + 1);
  // A second "?" ends the id just as "&" does, so "?ID?x=1" and "?ID&x=1" both give ID.
  query = query.substr(0, query.find('?'));
  query = query.substr(0, query.find('&'));
  const std::string_view id = trim_white_space(query);
  // Lengths are counted after trimming. A UUID written with hyphens has 36 characters and passes;
  // its 32 hex digits alone fail for lack of a "-".
  if (id.size() < 32 || id.find('-') == std::string_view::npos) return std::nullopt;
  return std::string(id);
}

Result<StreamVuLink> read_streamvu_link(std::string_view json_text) {
  return json::decode_json<StreamVuLink>(json_text, [](const json::JsonNode& root) {
    const json::JsonRecord r(root, "StreamVuLinkNative", kLinkFields);
    return StreamVuLink{json::read_json_string(r.required(0))};
  });
}

Result<StreamVuPlayer> read_streamvu_player(std::string_view json_text) {
  return json::decode_json<StreamVuPlayer>(json_text, [](const json::JsonNode& root) {
    const json::JsonRecord r(root, "StreamVuPlayerNative", kPlayerFields);
    StreamVuPlayer player{json::read_json_string(r.required(0)), json::read_json_string(r.required(1)),
                          json::read_json_string(r.required(2)), std::nullopt};
    // An absent field and an explicit null both leave the domain empty, so the caller has one case
    // to test.
    if (auto domain = r.optional(3); domain && !domain->value().is_null()) {
      player.cdn_domain = json::read_json_string(*domain);
    }
    return player;
  });
}

// The order of the tests decides between overlapping cases: a playlist address wins over
// everything, and both YouTube and the Kotel preset win over the configured kind. The kind matters
// only for StreamVu; other kinds end in the final error.
Result<std::string> resolve_inline_stream_url(std::string_view url, config::WebEmbedKind kind,
                                              const StreamServices& services, const std::stop_token& stop) {
  const std::string lower = ascii_lower(url);
  // ".m3u8" may stand anywhere, so a playlist address followed by a query string also counts.
  // Lower case is used for the search only; the address keeps its letter case, which can matter in
  // paths.
  if (lower.find(".m3u8") != std::string::npos) return std::string(url);

  const std::string trimmed_lower = ascii_lower(trim_white_space(url));
  // The slash is part of the match, so a bare domain with no path after it is not sent to yt-dlp.
  if (trimmed_lower.find(std::string(config::services::youtube_domain) + "/") != std::string::npos ||
      trimmed_lower.find(std::string(config::services::youtube_short_domain) + "/") != std::string::npos) {
    return resolve_with_yt_dlp(url, stop);
  }
  if (config::detect_from_url(url) == config::WebEmbedPreset::kotel) return services.kotel_playlist_url;
  if (kind == config::WebEmbedKind::streamvu_direct_hls) return resolve_streamvu(url, services, stop);
  return make_error("Inline playback requires HLS (.m3u8), StreamVu link, or YouTube URL.");
}

}  // namespace kavlon::video
