/*
 * Reads the text of a zone table into entries and picks those near a given place. Data flows from
 * load_zone_table, which fetches the bytes, through read_zone_table, which splits them into rows,
 * to shared_zone_table, which sorts the rows and keeps them behind a mutex for later callers.
 * zones_near works on whatever span of entries it is handed, using distance_km, and returns
 * pointers into that span, so the table must outlive its result.
 */
#include "tz/zone_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>

#include "base/file_bytes.h"
#include "base/log.h"

namespace kavlon::tz {

namespace {

// One ISO 6709 part: a sign and `degree_digits` digits of degrees, then two of minutes and
// optionally two of seconds. Consumes what it read from `text`.
std::optional<double> read_angle(std::string_view& text, std::size_t degree_digits) {
  // The sign is mandatory: it is also what ends the run of digits before it, so "+4042-07400"
  // splits into latitude and longitude without a separator.
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const double sign = text[0] == '-' ? -1 : 1;
  std::size_t digits = 1;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  digits -= 1;
  // The digit count alone tells the two forms apart. With two degree digits, "4042" has four and
  // means 40 + 42/60 = 40.7; six digits would add seconds.
  if (digits != degree_digits + 2 && digits != degree_digits + 4) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) n = n * 10 + (text[1 + at + i] - '0');
    return n;
  };
  double value = number(0, degree_digits) + number(degree_digits, 2) / 60.0;
  if (digits == degree_digits + 4) value += number(degree_digits + 2, 2) / 3600.0;
  // Reached only on success, so a failed read leaves `text` as it was. The sign is applied last,
  // to the whole sum: "-0030" has zero degrees and must still give -0.5.
  text.remove_prefix(1 + digits);
  return sign * value;
}

}  // namespace

std::filesystem::path system_zone_folder() { return "/usr/share/zoneinfo"; }

std::vector<ZoneTableEntry> read_zone_table(std::string_view text) {
  std::vector<ZoneTableEntry> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes all that remains, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Columns: countries, coordinates, zone name, comment (optional); one tab between each.
    std::string_view columns[4];
    std::size_t count = 0;
    // Stops after four columns, so text behind a fourth tab is dropped. A row without a comment
    // breaks out with count at 3.
    while (count < 4) {
      const std::size_t tab = line.find('\t');
      columns[count++] = line.substr(0, tab);
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (count < 3 || columns[2].empty()) continue;
    std::string_view coordinates = columns[1];
    const auto latitude = read_angle(coordinates, 2);
    const auto longitude = latitude ? read_angle(coordinates, 3) : std::nullopt;
    // A failed latitude leaves longitude empty too, so this one test covers both. Anything left
    // behind the longitude also rejects the row.
    if (!longitude || !coordinates.empty()) continue;
    out.push_back({std::string(columns[2]), *latitude, *longitude, std::string(count > 3 ? columns[3] : "")});
  }
  return out;
}

Result<std::vector<ZoneTableEntry>> load_zone_table(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "zone1970.tab";
  FileReadError error;
  const auto bytes = load_file_bytes(path, error, std::size_t{1} << 20);
  if (!bytes) return make_error(path.string() + ": " + error.message);
  return read_zone_table(*bytes);
}

const std::vector<ZoneTableEntry>& shared_zone_table(const std::filesystem::path& folder) {
  // Entries of a std::map stay where they are, so the references handed out outlive the lock.
  static std::mutex guard;
  static std::map<std::filesystem::path, std::vector<ZoneTableEntry>> tables;
  // Held while the file is read, so threads asking at the same time wait for one read instead of
  // each starting their own.
  const std::scoped_lock lock(guard);
  if (const auto it = tables.find(folder); it != tables.end()) return it->second;
  auto read = load_zone_table(folder);
  std::vector<ZoneTableEntry> rows;
  if (read) {
    rows = std::move(read).value();
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  } else {
    log::warn("kavlon::tz", "the list of time zones could not be read: " + read.error());
  }
  // An empty table is stored after a failure as well, so a later call finds it above and does not
  // try the file again.
  return tables.emplace(folder, std::move(rows)).first->second;
}

double distance_km(double latitude_a, double longitude_a, double latitude_b, double longitude_b) {
  constexpr double kEarthRadiusKm = 6371.0;
  constexpr double kRadians = std::numbers::pi / 180;
  // The haversine formula: well-conditioned for places close together.
  const double dlat = (latitude_b - latitude_a) * kRadians;
  const double dlon = (longitude_b - longitude_a) * kRadians;
  const double h = std::pow(std::sin(dlat / 2), 2) +
                   std::cos(latitude_a * kRadians) * std::cos(latitude_b * kRadians) * std::pow(std::sin(dlon / 2), 2);
  // Rounding can lift h just above 1 for places on opposite sides of the globe, where asin would
  // give NaN. The argument order matters: std::min(1.0, h) would turn a NaN into 1.
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::min(h, 1.0)));  // NaN stays NaN
}

std::vector<const ZoneTableEntry*> zones_near(std::span<const ZoneTableEntry> table, double latitude,
                                              double longitude) {
  std::vector<std::pair<double, const ZoneTableEntry*>> near;
  // Starts at infinity so that the first real distance replaces it. A NaN distance fails both
  // comparisons below, leaving the pointer null and keeping NaN out of the sort, whose ordering it
  // would break.
  std::pair<double, const ZoneTableEntry*> nearest{HUGE_VAL, nullptr};
  for (const ZoneTableEntry& entry : table) {
    const double km = distance_km(latitude, longitude, entry.latitude, entry.longitude);
    if (km <= kNearZoneKm) near.emplace_back(km, &entry);
    if (km < nearest.first) nearest = {km, &entry};
  }
  // Equal distances are ordered by name, so the result does not depend on the order of the table.
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second->name < b.second->name);
  });
  std::vector<const ZoneTableEntry*> out;
  for (const auto& [km, entry] : near) out.push_back(entry);
  if (out.empty() && nearest.second != nullptr) out.push_back(nearest.second);
  return out;
}

}  // namespace kavlon::tz
