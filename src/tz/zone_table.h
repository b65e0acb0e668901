#pragma once
// The time-zone database's list of zones for people to choose from: zone1970.tab, one zone per
// place whose clocks have agreed since 1970, with the coordinates of its principal city. The
// Owner Center's zone drop-down offers these names (links such as "US/Eastern" stay valid but
// are not offered).
//
// Pure except load_zone_table, which reads a small file (blocking; about 18 KB).

#include <filesystem>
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

}  // namespace kavlon::tz
