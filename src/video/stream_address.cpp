#include "video/stream_address.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "base/child_process.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "net/http.h"
#include "net/url.h"
#include "video/web_address.h"

namespace kavlon::video {
namespace {

using nlohmann::json;

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equals_nocase(std::string_view a, std::string_view lower_b) { return ascii_lower(a) == lower_b; }

// nlohmann keeps the last of repeated keys silently; the records refuse them, so a reply that
// names the player twice cannot be read two ways.
class DuplicateKeyFinder : public json::json_sax_t {
 public:
  std::optional<std::string> duplicate;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    keys_.emplace_back();
    return true;
  }
  bool key(string_t& k) override {
    if (!keys_.back().insert(k).second) {
      duplicate = k;
      return false;
    }
    return true;
  }
  bool end_object() override {
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  std::vector<std::set<std::string>> keys_;
};

struct FieldSpec {
  std::string_view name;
  bool required;
  bool nullable;
};

// Reads the named string fields of a record given as an object or as an array in field order.
Result<std::vector<std::optional<std::string>>> read_string_record(std::string_view text,
                                                                   std::initializer_list<FieldSpec> fields) {
  DuplicateKeyFinder finder;
  const bool sax_ok = json::sax_parse(text.begin(), text.end(), &finder);
  if (finder.duplicate) return make_error("duplicate field \"" + *finder.duplicate + "\"");
  json value;
  try {
    value = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return make_error(e.what());
  }
  if (!sax_ok) return make_error("invalid JSON");

  const std::vector<FieldSpec> specs(fields);
  std::vector<std::optional<std::string>> out(specs.size());
  auto take = [&](std::size_t i, const json& v) -> Result<void> {
    if (v.is_string()) {
      out[i] = v.get<std::string>();
      return ok_result();
    }
    if (v.is_null() && specs[i].nullable) return ok_result();
    return make_error("field \"" + std::string(specs[i].name) + "\" must be a string");
  };
  if (value.is_object()) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
      auto it = value.find(std::string(specs[i].name));
      if (it == value.end()) {
        if (specs[i].required) return make_error("missing field \"" + std::string(specs[i].name) + "\"");
        continue;
      }
      if (auto r = take(i, *it); !r) return make_error(r.error());
    }
    return out;
  }
  if (value.is_array()) {
    std::size_t required = 0;
    for (const auto& s : specs) required += s.required ? 1 : 0;
    if (value.size() < required || value.size() > specs.size()) {
      return make_error("expected an array of " + std::to_string(required) + " to " + std::to_string(specs.size()) +
                        " values, found " + std::to_string(value.size()));
    }
    for (std::size_t i = 0; i < value.size(); ++i)
      if (auto r = take(i, value[i]); !r) return make_error(r.error());
    return out;
  }
  return make_error("expected an object or an array");
}

Result<std::string> get_record(const std::string& url) {
  net::HttpRequest request;
  request.url = url;
  request.total_timeout = kRecordRequestTimeout;
  request.max_body_bytes = 1024 * 1024;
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
    start = end + 1;
  }
  return lines;
}

Result<std::string> resolve_with_yt_dlp(std::string_view url) {
  // The address goes to another program: it must be a web address, and "--" keeps even a
  // strange one from being read as an option.
  if (auto web = check_web_address(url); !web) return make_error(web.error());

  auto probe = run_quietly({"yt-dlp", "--version"}, kYtDlpTimeout);
  if (!probe || probe->timed_out || !probe->status.success()) {
    return make_error("yt-dlp not found. Install with: sudo apt-get install -y yt-dlp");
  }
  auto run = run_and_collect({"yt-dlp", "-g", "--no-playlist", "--no-warnings", "--", std::string(url)}, kYtDlpTimeout);
  if (!run) return make_error("yt-dlp failed to start: " + run.error());
  if (run->timed_out) {
    return make_error("yt-dlp did not finish within " + std::to_string(kYtDlpTimeout.count()) + " s");
  }
  if (run->status.success()) {
    for (const auto& line : output_lines(run->out)) {
      const std::string_view t = trim_white_space(line);
      if (t.starts_with("http://") || t.starts_with("https://")) return std::string(t);
    }
    return make_error("yt-dlp returned no playable stream URL");
  }
  const std::string err(trim_white_space(utf8_replace_invalid(run->err)));
  if (!err.empty()) return make_error("yt-dlp error: " + err);
  return make_error("yt-dlp exited with status " + run->status.describe());
}

Result<std::string> resolve_streamvu(std::string_view url, const StreamServices& services) {
  const auto id = compute_streamvu_player_id(url);
  if (!id) return make_error("invalid StreamVu player URL");

  auto link_body = get_record(services.streamvu_records_origin + "/links/" + net::percent_encode(*id) + ".json");
  if (!link_body) return make_error("link lookup failed: " + link_body.error());
  auto link = read_streamvu_link(*link_body);
  if (!link) return make_error("link JSON parse failed: " + link.error());

  auto player_body = get_record(services.streamvu_records_origin + "/players/" +
                                net::percent_encode(link->player_uuid) + ".json");
  if (!player_body) return make_error("player lookup failed: " + player_body.error());
  auto player = read_streamvu_player(*player_body);
  if (!player) return make_error("player JSON parse failed: " + player.error());

  if (equals_nocase(player->use_token, "yes")) {
    return make_error("tokenized StreamVu HLS is not supported for native playback");
  }
  if (ascii_lower(player->path_stream).starts_with("http")) return player->path_stream;
  if (equals_nocase(player->stream_server, "svucdna")) {
    if (!player->cdn_domain) return make_error("missing svucdnadomain");
    std::string_view path = player->path_stream;
    while (path.starts_with('/')) path.remove_prefix(1);
    return "https://" + *player->cdn_domain + "/" + std::string(path);
  }
  return make_error("unsupported StreamVu streamserver '" + player->stream_server + "'");
}

}  // namespace

std::optional<std::string> compute_streamvu_player_id(std::string_view url) {
  const std::string_view t = trim_white_space(url);
  const auto q = t.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = t.substr(q + 1);
  query = query.substr(0, query.find('?'));
  query = query.substr(0, query.find('&'));
  const std::string_view id = trim_white_space(query);
  if (id.size() < 32 || id.find('-') == std::string_view::npos) return std::nullopt;
  return std::string(id);
}

Result<StreamVuLink> read_streamvu_link(std::string_view json_text) {
  auto fields = read_string_record(json_text, {{"playeruuid", true, false}});
  if (!fields) return make_error(fields.error());
  return StreamVuLink{*(*fields)[0]};
}

Result<StreamVuPlayer> read_streamvu_player(std::string_view json_text) {
  auto fields = read_string_record(json_text, {{"usetoken", true, false},
                                               {"streamserver", true, false},
                                               {"pathstream", true, false},
                                               {"svucdnadomain", false, true}});
  if (!fields) return make_error(fields.error());
  auto& f = *fields;
  return StreamVuPlayer{*f[0], *f[1], *f[2], f[3]};
}

Result<std::string> resolve_inline_stream_url(std::string_view url, config::WebEmbedKind kind,
                                              const StreamServices& services) {
  const std::string lower = ascii_lower(url);
  if (lower.find(".m3u8") != std::string::npos) return std::string(url);

  const std::string trimmed_lower = ascii_lower(trim_white_space(url));
  if (trimmed_lower.find(std::string(config::services::youtube_domain) + "/") != std::string::npos ||
      trimmed_lower.find(std::string(config::services::youtube_short_domain) + "/") != std::string::npos) {
    return resolve_with_yt_dlp(url);
  }
  if (config::detect_from_url(url) == config::WebEmbedPreset::kotel) return services.kotel_playlist_url;
  if (kind == config::WebEmbedKind::streamvu_direct_hls) return resolve_streamvu(url, services);
  return make_error("Inline playback requires HLS (.m3u8), StreamVu link, or YouTube URL.");
}

}  // namespace kavlon::video
