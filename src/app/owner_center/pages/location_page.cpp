/*
 * Draws the page for the board's place, its time zone and its weather, editing the working
 * configuration directly. The ZIP lookup outlives a single frame: the button starts it,
 * zip_lookup_rx tells whether it is still running, and zip_status holds the message to show. A
 * request to unfold the coordinates arrives as a flag in the state, which the page uses up when it
 * draws.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/pages/zone_choice.h"
#include "app/owner_center/zip_lookup.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

void draw_find_location(ConfigUi& state) {
  config::LocationConfig& location = state.working_config.location;
  owner_text("US ZIP code");
  {
    InkText ink;
    gui::text_field("##zip", location.zip_code, {.hint = "11213", .width = 120, .kind = gui::FieldKind::digits});
  }
  gui::same_line();
  const bool running = state.zip_lookup_rx.active();
  // Dear ImGui takes a control's id from the part after "###", so the button stays the same
  // control while its visible text changes. It is disabled during a lookup, so a second one cannot
  // be started from here.
  if (owner_button(running ? "Looking up...###find_location" : "Find location###find_location",
                   {.enabled = !running})) {
    begin_zip_lookup(state, "Enter a valid 5-digit US ZIP code.");
  }
  if (state.zip_status) owner_text(*state.zip_status, {.wrap = true});
  gui::space(8);
  owner_text("Location shown on the board");
  {
    InkText ink;
    gui::text_field("##location_name", location.name, {.width = 360});
  }
  gui::check_box("Use Israel calendar rules", location.israel);
}

void draw_time_zone(ConfigUi& state) {
  owner_text("The clock and every zman follow this zone. Leave it empty to use this computer's zone.",
             {.size = kSmallText, .wrap = true});
  draw_zone_choice(state);
}

void draw_weather(config::WeatherConfig& weather) {
  gui::check_box("Show weather in the ticker", weather.enabled);
  // With weather off, the remaining controls are left out but their values stay as they were.
  if (!weather.enabled) return;
  {
    InkText ink;
    const float width = 150;
    {
      // The group makes caption and number box one item, so the same-line call after it places the
      // second pair beside the whole first pair.
      gui::Group refresh;
      owner_text("Refresh every", {.beside_controls = true});
      gui::same_line();
      gui::number_field<std::uint64_t>("##refresh_minutes", weather.refresh_minutes, gui::Range<std::uint64_t>{5, 240},
                                      1, {.suffix = " minutes", .width = width});
    }
    // Asks for 150 + 160 = 310 points: the number box and room for its caption. With less left,
    // the second pair goes to the next line.
    gui::same_line_if_fits(width + 160);
    gui::Group periods;
    owner_text("Forecast length", {.beside_controls = true});
    gui::same_line();
    // The lower bound comes from the configuration's own limits, while the upper bound of 20 is
    // set here.
    gui::number_field<std::uint64_t>("##max_periods", weather.max_periods, gui::Range<std::uint64_t>{config::limits::weather_max_periods.min, 20}, 1,
                                    {.suffix = " periods", .width = width});
  }
  // Looks for the phrase anywhere in the text and minds its case. The message is drawn only while
  // weather is on, because of the return above.
  if (weather.user_agent.find("set contact") != std::string::npos) {
    owner_text("Weather requires operator contact information in Advanced settings.",
               {.color = P.error, .wrap = true});
  }
}

void draw_precise(ConfigUi& state) {
  config::LocationConfig& location = state.working_config.location;
  gui::Table grid("precise_location", 2, {.striped = true, .cell_padding = {8, 4}});
  if (!grid) return;
  // Leaves the cursor in the second column, so whatever is drawn next becomes the row's value.
  const auto row = [](std::string_view label) {
    gui::table_next_row();
    gui::table_next_column();
    owner_text(label, {.beside_controls = true});
    gui::table_next_column();
  };
  struct Coordinate {
    std::string_view label;
    std::string_view id;
    std::string_view field;
    // A reference into the working copy, so the number box edits the setting itself. The rows are
    // rebuilt at each draw and must not outlive it.
    double& value;
    float step;
    int decimals;
  };
  // A step of 0.0001 with 4 decimals moves the last digit shown, as from 40.6690 to 40.6691;
  // elevation moves by a whole meter and shows tenths.
  const Coordinate rows[] = {
      {"Latitude", "##latitude", "location.latitude", location.latitude, 0.0001f, 4},
      {"Longitude", "##longitude", "location.longitude", location.longitude, 0.0001f, 4},
      {"Elevation (meters)", "##elevation", "location.elevation_meters", location.elevation_meters, 1.0f, 1},
  };
  constexpr float kBox = 220;
  for (const Coordinate& r : rows) {
    row(r.label);
    FieldMark mark(r.field);
    InkText ink;
    // A grid's column is as wide as what it held in the last frame, and a number box gives way
    // to what is left on its line: held open at the whole field's width, the box never starts
    // narrow and stays so ("40.66" for 40.669).
    gui::Panel column({.min_width = gui::number_field_width(kBox)});
    // No range is passed, unlike the weather boxes, so this call sets no bounds of its own on a
    // coordinate.
    gui::number_field<double>(r.id, r.value, std::nullopt, r.step, {.decimals = r.decimals, .width = kBox});
  }
}

}  // namespace

void show_location_page(ConfigUi& state) {
  owner_page_heading("Location and weather",
                     "A correct location controls zmanim, candle lighting, Shabbos ending, and the forecast.");
  owner_section_frame("Find your location", [&] { draw_find_location(state); });
  owner_section_frame("Time zone", [&] { draw_time_zone(state); });
  owner_section_frame("Weather", [&] { draw_weather(state.working_config.weather); });
  // Unfolded after a failed lookup: the coordinates are then the way to the place.
  const bool unfold = std::exchange(state.unfold_coordinates, false);
  bool open = false;
  {
    // The issue frame surrounds the header alone. The body is drawn after this scope has ended,
    // which is why `open` is declared outside it.
    IssueFrame mark(field_has_issue("location"));
    // `unfold` is true for one draw only, since the exchange above cleared the flag; the owner can
    // fold the section again afterwards.
    open = owner_collapsible("Precise coordinates", false, unfold);
  }
  if (open) owner_collapsible_body([&] { draw_precise(state); });
}

}  // namespace kavlon::owner
