#pragma once
// The time-zone database's list of zones for people to choose from: zone1970.tab, one zone per
// place whose clocks have agreed since 1970, with the coordinates of its principal city. The
// Owner Center's zone drop-down offers these names (links such as "US/Eastern" stay valid but
// are not offered).
//
// Pure except load_zone_table, which reads a small file (blocking; about 18 KB), and
// shared_zone_table, which reads it once per folder for the life of the program.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kavlon::tz {

struct ZoneTableEntry {
  std::string name;        // "America/New_York"
  double latitude = 0;     // degrees north of the principal city
  double longitude = 0;    // degrees east (negative west)
  std::string comment;     // "Eastern (most areas)"; empty for a country with one zone
  bool operator==(const ZoneTableEntry&) const = default;
};

// The system's zone folder, where the database's files are: /usr/share/zoneinfo.
std::filesystem::path system_zone_folder();

// The rows of a zone1970.tab text in their order. Lines starting with "#" and rows whose
// coordinates are not ISO 6709 (±DDMM±DDDMM or ±DDMMSS±DDDMMSS) are skipped.
std::vector<ZoneTableEntry> read_zone_table(std::string_view text);

// zone1970.tab of `folder`, read; a missing or unreadable file (or one over 1 MiB) gives the
// reader's error text.
Result<std::vector<ZoneTableEntry>> load_zone_table(const std::filesystem::path& folder);

// zone1970.tab of `folder`, sorted by name, read at the first call for that folder and kept
// for the life of the program (later changes to the file are not seen); a table that cannot be
// read is empty, its reason logged once. Any thread; only the first call for a folder reads.
const std::vector<ZoneTableEntry>& shared_zone_table(const std::filesystem::path& folder = system_zone_folder());

// The distance in kilometres between two places along the earth's surface (a sphere); NaN when
// a coordinate is.
double distance_km(double latitude_a, double longitude_a, double latitude_b, double longitude_b);

// How far from a place a zone's principal city may lie and still be one of the place's zones:
// wide enough for a country's one city to speak for its borders (Jerusalem for Eilat), narrow
// enough to leave out the next zone along a continent (Phoenix for Los Angeles).
inline constexpr double kNearZoneKm = 500;

// The zones of `table` whose principal city lies within kNearZoneKm of the place, nearest
// first; the nearest one alone when none is that near; none for an empty table or coordinates
// that are not numbers.
std::vector<const ZoneTableEntry*> zones_near(std::span<const ZoneTableEntry> table, double latitude,
                                              double longitude);

}  // namespace kavlon::tz
