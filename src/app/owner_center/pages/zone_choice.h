#pragma once
// The time-zone field: a zone's name typed, or chosen from the drop-down of the system's zones
// (zone1970.tab in ConfigUi::zone_folder), which lists only the zones holding what is typed.
// An empty field means this computer's zone, which the field names in grey.

#include <string_view>
#include <vector>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// The zones of `table` whose name or comment holds `typed` (any letter case; "new york" finds
// America/New_York), sorted by name. Empty or exactly a listed name lists them all.
std::vector<const tz::ZoneTableEntry*> compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table,
                                                            std::string_view typed);

// Draws the field (bound to `timezone_input`, marked when the time zone has a problem) and the
// drop-down beside it; choosing an entry puts its name in the field.
void draw_zone_choice(ConfigUi& state);

}  // namespace kavlon::owner
