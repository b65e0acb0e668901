#pragma once
// The time-zone field: a zone's name typed, or chosen from the drop-down of the system's zones
// (zone1970.tab in ConfigUi::zone_folder), which lists the zones near the place first and
// only the zones holding what is typed. An empty field means this computer's zone, which the
// field names in grey. While the zone in force has a problem (it does not fit the place, say),
// the zone nearest the place is offered beside it, taken with one tap.

#include <string_view>
#include <vector>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// The zones of `table` (sorted by name) whose name or comment holds `typed` (any letter case;
// "new york" finds America/New_York); empty or exactly a listed name lists them all. The zones
// near the place at `latitude`, `longitude` (tz::zones_near) come first, nearest first; the
// others follow by name.
std::vector<const tz::ZoneTableEntry*> compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table,
                                                            std::string_view typed, double latitude,
                                                            double longitude);

// Draws the field (bound to `timezone_input`, marked when the time zone has a problem), the
// drop-down beside it and, while the zone has a problem, "Use {nearest zone}"; choosing an
// entry or tapping that button puts the zone's name in the field.
void draw_zone_choice(ConfigUi& state);

}  // namespace kavlon::owner
