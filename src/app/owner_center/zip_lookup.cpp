/*
 * Turns a typed ZIP code into a place label with coordinates by way of one web request made on a
 * worker. begin_zip_lookup reduces the entry to five digits and stores the job from
 * start_zip_lookup in the UI state; the job runs lookup_us_zip, which hands the reply's body to
 * read_zip_lookup_reply. Failures travel back as plain text, and note_zip_lookup_failure picks the
 * owner's message by searching that text, so the wording of some errors here is part of the logic.
 */
#include "app/owner_center/zip_lookup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/owner_center/config_ui.h"
#include "base/json_strict.h"
#include "base/log.h"
#include "base/shown_value.h"
#include "base/white_space.h"
#include "net/http.h"

namespace kavlon::owner {

namespace {

constexpr std::string_view kModule = "kavlon::app::owner_center";


using json::Json;

Error unexpected(std::string_view what) { return make_error("unexpected response: " + std::string(what)); }

// The first of `keys` that `node`'s object gave more than once.
std::optional<std::string> repeated_among(const json::JsonNode& node, std::initializer_list<std::string_view> keys) {
  // The answer follows the order of repeated_keys(), not that of `keys`.
  for (const std::string& key : node.repeated_keys()) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return key;
  }
  return std::nullopt;
}

// The member `key` of an object when it is a string, else none.
std::optional<std::string> string_member(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  // A value of another type counts as absent: a latitude sent as the JSON number 40.6 ends as
  // "missing latitude".
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A finite decimal number written with digits, one optional sign, a point and an exponent
// ("40.6687", "-73.9448", "+1e1"); "inf", "nan", blanks and hexadecimal are not.
std::optional<double> parse_decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars itself would read "inf" and "nan", so letters other than the exponent's are refused
  // first.
  const bool allowed = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  });
  if (!allowed) return std::nullopt;
  // from_chars takes a minus but not a plus in front.
  if (text.front() == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  // "+1e1" has lost its plus by now and gives 10; "+-5" keeps it, and from_chars refuses it.
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be used up: "40.6-7" passes the character test, but parsing stops at the
  // second sign. "1e999" fails as out of range.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "11213", "Brooklyn" and "NY" give "Brooklyn, NY 11213"; without the state "Brooklyn 11213";
// without the place "ZIP 11213", even when a state is known.
std::string place_label(std::string_view zip, std::string_view place, std::string_view state) {
  if (place.empty()) return "ZIP " + std::string(zip);
  if (state.empty()) return std::string(place) + " " + std::string(zip);
  return std::string(place) + ", " + std::string(state) + " " + std::string(zip);
}

Result<ZipLookupResult> read_document(std::string_view zip, json::JsonDocument& document) {
  const json::JsonNode root(document, document.root, "");
  // The order matters: operator[] may be used only once the value is known to be an object that
  // has the key.
  if (!root.value().is_object() || !root.value().contains("places") || !root.value()["places"].is_array()) {
    return unexpected("missing places[]");
  }
  if (auto twice = repeated_among(root, {"places"})) return unexpected("duplicate field `" + *twice + "`");
  const json::JsonNode places = root.member("places");
  // note_zip_lookup_failure searches for "empty places[]", so a change of this text must be made
  // there too. The test also guards element(0) below.
  if (places.value().empty()) return unexpected("empty places[]");
  const json::JsonNode first = places.element(0);
  // Looking a key up yields a single value, so a repeated field has to be asked for before any is
  // read. Only the first place is used; later ones are ignored.
  if (auto twice = repeated_among(first, {"place name", "state abbreviation", "latitude", "longitude"})) {
    return unexpected("duplicate field `" + *twice + "`");
  }
  const Json& place = first.value();
  // Name and state are optional: missing or blank, they become empty and place_label shortens the
  // label.
  const std::string name(trim_white_space(string_member(place, "place name").value_or("")));
  const std::string state(trim_white_space(string_member(place, "state abbreviation").value_or("")));
  // Both texts must be present before either is parsed, so a reply with a malformed latitude and
  // no longitude reports the missing longitude.
  const std::optional<std::string> latitude_text = string_member(place, "latitude");
  if (!latitude_text) return unexpected("missing latitude");
  const std::optional<std::string> longitude_text = string_member(place, "longitude");
  if (!longitude_text) return unexpected("missing longitude");
  const std::optional<double> latitude = parse_decimal(*latitude_text);
  if (!latitude) return make_error("invalid latitude: " + shown_value(*latitude_text));
  const std::optional<double> longitude = parse_decimal(*longitude_text);
  if (!longitude) return make_error("invalid longitude: " + shown_value(*longitude_text));
  return ZipLookupResult{std::string(zip), place_label(zip, name, state), *latitude, *longitude};
}

}  // namespace

std::optional<std::string> normalize_us_zip(std::string_view entry) {
  std::string digits;
  for (char c : entry) {
    if (c >= '0' && c <= '9') digits += c;
    // Tested after each character, so nothing past the fifth digit is looked at.
    if (digits.size() == 5) return digits;
  }
  return std::nullopt;
}

Result<ZipLookupResult> read_zip_lookup_reply(std::string_view zip, std::string_view body) {
  json::JsonDocument document;
  try {
    document = json::parse_json_document(body);
  } catch (const json::JsonReadError& e) {
    return make_error("Failed to read JSON: " + e.message);
  } catch (const nlohmann::json::exception& e) {
    return make_error("Failed to read JSON: " + json::json_library_message(e.what()));
  }
  return read_document(zip, document);
}

Result<ZipLookupResult> lookup_us_zip(const ZipLookupService& service, std::string_view zip, std::stop_token stop) {
  net::HttpRequest request;
  request.stop = std::move(stop);
  // `zip` goes into the path as it is, without escaping; begin_zip_lookup passes only the five
  // digits from normalize_us_zip.
  request.url = service.origin + "/us/" + std::string(zip);
  request.headers = {{"Accept", "application/json"}};
  request.total_timeout = service.total_timeout;
  // Connecting may not be allowed longer than the whole request: with a total of 2 s, a connect
  // limit of 10 s becomes 2 s.
  request.connect_timeout = std::min(request.connect_timeout, service.total_timeout);
  auto reply = net::http_send(request);
  // The client's text is passed on unchanged, since note_zip_lookup_failure looks for "status code
  // 404" in it.
  if (!reply) return make_error(reply.error());
  return read_zip_lookup_reply(zip, reply->body);
}

Job<ZipLookupMessage> start_zip_lookup(JobOwner& jobs, std::string zip, const ZipLookupService& service) {
  // The lambda holds its own copies of `zip` and `service`, because the work can go on after this
  // call's arguments are gone. The job's stop token reaches the request through lookup_us_zip.
  return jobs.start("zip lookup",
                    [zip = std::move(zip), service](std::stop_token stop) { return lookup_us_zip(service, zip, stop); });
}

void note_zip_lookup_failure(ConfigUi& state, std::string_view reason) {
  log::warn(kModule, "zip lookup failed: " + std::string(reason));
  // The service answers an unknown ZIP with 404 (or, once, an empty list).
  const bool unknown = reason.find("status code 404") != std::string_view::npos ||
                       reason.find("empty places[]") != std::string_view::npos;
  // "unexpected response: empty places[]" counts as not found, while "unexpected response: missing
  // places[]" or a time-out gets the general text.
  state.zip_status = std::string(unknown ? kZipNotFoundText : kZipLookupFailedText);
  // Both texts send the owner to the coordinates below, so these must be in view in either case.
  state.unfold_coordinates = true;
}

void begin_zip_lookup(ConfigUi& state, std::string_view invalid_entry_text) {
  const std::optional<std::string> zip = normalize_us_zip(state.working_config.location.zip_code);
  if (!zip) {
    // `zip_lookup_rx` is left as it was, so a lookup already under way is not stopped by an
    // invalid entry.
    state.zip_status = std::string(invalid_entry_text);
    return;
  }
  // From here `state.jobs` must be set, as it is dereferenced without a test.
  state.zip_status = "Looking up ZIP...";
  // An earlier lookup is stopped as its Job is replaced.
  state.zip_lookup_rx = start_zip_lookup(*state.jobs, *zip, state.zip_lookup_service);
}

}  // namespace kavlon::owner
