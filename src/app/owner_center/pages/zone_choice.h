#pragma once
// The time-zone field: a zone's name typed, or chosen from the drop-down of the system's zones
// (zone1970.tab in ConfigUi::zone_folder), which lists the zones near the place first and
// only the zones holding what is typed. An empty field means this computer's zone, which the
// field names in grey. While the zone in force has a problem (it does not fit the place, say),
// the zone nearest the place is offered with the problem, taken with one tap.

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// The zones the drop-down lists: the zones near the place first, nearest first, then the
// others by name.
struct ZoneMatches {
  std::vector<const tz::ZoneTableEntry*> zones;
  std::size_t near = 0;  // how many of `zones`, from the first, are near the place
};

// The zones of `table` (sorted by name) whose name or comment holds `typed` (any letter case;
// "new york" finds America/New_York); empty or exactly a listed name lists them all. The zones
// near the place at `latitude`, `longitude` (tz::zones_near) come first.
ZoneMatches compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table, std::string_view typed,
                                 double latitude, double longitude);

// Draws the field (bound to `timezone_input`) and the drop-down beside it, which shows the
// zone chosen. While the time zone has a problem, the problem stands over the field and
// "Use {nearest zone}" on the field's line (over the field too where the line has no room),
// so both stay in sight over the screen keyboard while a zone is typed. Choosing an entry or
// tapping that button puts the zone's name in the field.
void draw_zone_choice(ConfigUi& state);

// "Use {the zone nearest the place}" (a primary button), unless the field already holds that
// zone or no zone is known near the place; a tap puts the zone in the field. True in the frame
// it was tapped. Callers draw it where a zone problem is named.
bool draw_use_nearest_zone(ConfigUi& state);

}  // namespace kavlon::owner
