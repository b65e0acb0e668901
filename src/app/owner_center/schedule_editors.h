#pragma once
// Editors of the tefillah schedule that several places draw: the Tefillos page, the guided
// setup's schedule step, the shiurim rows and the Advanced page's sections. Each draws for one
// frame and edits the value it is given in place; nothing is kept between frames.
//
// Frame-loop thread only, inside the Owner Center's window (under OwnerStyle).

#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

namespace kavlon::owner {

// The time picker of one stored 24-hour "HH:MM" text, under the identity `id`: an hour list
// (1-12), ":", the minute (00-59, dragged or typed) and AM/PM. Only a changed value rewrites
// the text, as "HH:MM" with two-digit hour and minute (12 AM is 00, 12 PM is 12); a text the
// owner has not changed stays as stored (" 7:05 " keeps its blanks).
//
// A text that is not such a time (config::parse_time_of_day: "7:30 PM", "24:00", "07:00:00")
// shows a raw field bound to the text, hint "8:15 AM", and "Use HH:MM until corrected" in the
// error colour; what is typed is stored as typed, and the picker returns once it reads.
//
// Controls inside `id`: "##hour", "##minute", "##ampm", or the raw field "##time".
void edit_clock_time(std::string_view id, std::string& time);

// The automatic rules: the heading, each rule in a frame (enabled, service, anchor, offset
// -720..720 min, rounding, increment 1..60 min, days) under the identities "service_rule" and
// its index, then "Add automatic rule", which appends the default rule. A Remove takes effect
// after every rule is drawn, so one frame changes the list's length at most once. Offsets and
// increments stored outside their ranges are pulled in as soon as they are drawn.
//
// A day button toggles that day: a selected day is removed wherever it occurs, another is
// appended, so `days` keeps the order of the clicks; "Every day" empties it.
void edit_service_rules(std::vector<config::ServiceRule>& rules);

}  // namespace kavlon::owner
