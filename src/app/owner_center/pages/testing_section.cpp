/*
 * Draws the session's test controls, which shift the day and override the time of day without
 * touching the saved settings. The override is kept twice, as a duration that takes effect and as
 * the text in the field. Typing changes only the text until Apply parses it, while the other time
 * buttons set or clear both together. Each time button also leaves a message in `status`, drawn
 * last so that it answers a click in the same frame.
 */
#include <algorithm>
#include <chrono>

#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/captions.h"
#include "app/owner_center/testing_controls.h"

namespace kavlon::owner {

namespace {

// Writes the text along with the value, so the field shows the pinned time and a later Apply
// starts from it.
void pin(TestingInputs& t, std::chrono::seconds time_of_day) {
  t.time_override = std::chrono::nanoseconds(time_of_day);
  t.time_override_input = format_test_time(time_of_day);
}

}  // namespace

// The frame loop takes the new values from its next frame.
void show_testing_section(TestingInputs& t, std::optional<std::string>& status) {
  owner_text("These controls affect the current session only. Use them to test alerts without changing the device "
             "clock.",
             {.wrap = true});
  gui::space(6);
  {
    const float width = owner_caption("Day offset (days):", 160);
    InkText ink;
    gui::number_field<std::int32_t>("##day_offset", t.day_offset, gui::Range<std::int32_t>{-4000, 4000}, 1,
                                   {.width = width});
  }
  gui::same_line();
  // Resets the day alone; a time override stays in force.
  if (owner_button("Reset")) t.day_offset = 0;
  gui::space(6);

  {
    // 140 points of the toolkit's small default text; at the Owner Center's size the field is
    // as wide as its hint.
    constexpr std::string_view kHint = "HH:MM or HH:MM:SS";
    const float width = owner_caption("Time override (local):", std::max(140.0f, gui::button_width(kHint)));
    InkText ink;
    gui::text_field("##time_override", t.time_override_input,
                    {.hint = kHint, .width = width, .kind = gui::FieldKind::digits});
  }
  gui::same_line_if_fits(gui::button_width("Apply"));
  if (owner_button("Apply")) {
    // Text that does not parse leaves the previous override running and the typed text in place to
    // be corrected.
    if (const auto parsed = parse_test_time(t.time_override_input)) {
      t.time_override = std::chrono::nanoseconds(*parsed);
      status = "Time override set: " + format_test_time(*parsed);
    } else {
      status = "Invalid time. Use HH:MM or HH:MM:SS (24h).";
    }
  }
  gui::same_line_if_fits(gui::button_width("Clear"));
  if (owner_button("Clear")) {
    t.time_override.reset();
    t.time_override_input.clear();
    status = "Time override cleared.";
  }
  gui::same_line_if_fits(gui::button_width("Now"));
  if (owner_button("Now")) {
    // The board's own zone, as the frame loop pins the override in it.
    pin(t, compute_time_of_day_in(t.zone, std::chrono::system_clock::now()));
    status = "Time override set to now.";
  }
  gui::same_line_if_fits(gui::button_width("SZK -2m"));
  // The second test guards the dereference below by itself, without relying on a disabled button
  // never reporting a click.
  if (owner_button("SZK -2m", {.enabled = t.sof_zman_shema.has_value()}) && t.sof_zman_shema) {
    pin(t, compute_before_sof_zman(*t.sof_zman_shema));
    status = "Jumped to 2 minutes before Sof Zman Krias Shema.";
  }
  owner_text("Note: time override uses the currently-applied timezone; save & apply to change timezone settings.",
             {.wrap = true});
  if (status) owner_text(*status, {.wrap = true});
}

}  // namespace kavlon::owner
