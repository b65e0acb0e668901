// The Advanced page's plain settings sections: a caption and a control per key, with each key's
// own range. Ranges here may be wider than another page's for the same key (the scroll speed,
// for one): each page keeps its own, and a stored value outside the range is pulled in as soon
// as its control is drawn.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/captions.h"
#include "app/owner_center/pages/zone_choice.h"
#include "app/owner_center/schedule_editors.h"
#include "app/owner_center/zip_lookup.h"

namespace kavlon::owner {

namespace {

// Widths asked of owner_caption; the control gets the width it returns.
constexpr float kFieldWidth = 360;
constexpr float kNumberWidth = 200;

void plain_line(std::string_view text) { owner_text(text, {.wrap = true}); }

// `field`: the key validation names it by, so its problems show under it.
// `kind`: what it takes, for the screen keyboard.
void text_row(std::string_view caption, std::string_view id, std::string& value, std::string_view field = {},
              gui::FieldKind kind = gui::FieldKind::words) {
  // Made before the control and, as the first local, destroyed last, so the mark is still in place
  // while the caption and field are drawn.
  FieldMark mark(field);
  const float width = owner_caption(caption, kFieldWidth);
  InkText ink;
  gui::text_field(id, value, {.width = width, .kind = kind});
}

// A captioned number; `range` none: the whole range of the key's type. Its − and + step a
// floating value by `step`, a whole one by 1.
template <class T>
void number_row(std::string_view caption, std::string_view id, T& value, std::optional<gui::Range<T>> range,
                float step, int decimals = 0, std::string_view field = {}) {
  FieldMark mark(field);
  const float width = owner_caption(caption, kNumberWidth);
  InkText ink;
  // Whole types ignore `step`: the 0.25 passed for minutes and counts would become 0 when cast to
  // an integer, and the buttons would do nothing. So a refresh of 30 goes to 31, while a latitude
  // of 40.0000 goes to 40.0001.
  const T by = std::is_floating_point_v<T> ? static_cast<T>(step) : T{1};
  gui::number_field<T>(id, value, range, by, {.decimals = decimals, .width = width});
}

// Takes no field key, unlike the rows above, so no validation problem is tied to the text here.
void text_area_below(std::string_view caption, std::string_view id, std::string& value, int rows) {
  owner_text(caption);
  InkText ink;
  gui::text_area(id, value, rows);
}

// One list of fixed times: a field and "Remove" per entry (at most one removed per frame,
// after every row is drawn), then "Add time". Entries are kept as typed; validation judges them.
void edit_time_list(std::string_view title, std::vector<std::string>& times) {
  plain_line(title);
  // Removal waits for the end of the loop because erasing inside it would shift the entries still
  // to be drawn. With three times and a press on the second, `remove` becomes 1, the third row is
  // still drawn from index 2, and the erase then moves that entry to index 1 for the next frame.
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Gives the equally named field and button of each row an identity of their own. It separates
    // rows, not lists, so the caller has to open a scope for each list.
    gui::IdScope row(static_cast<int>(i));
    {
      InkText ink;
      gui::text_field("##time", times[i], {.width = 140, .kind = gui::FieldKind::digits});
    }
    gui::same_line();
    if (owner_remove_button()) remove = i;
  }
  if (remove && *remove < times.size()) times.erase(times.begin() + static_cast<std::ptrdiff_t>(*remove));
  // The rows are already drawn, so the new entry gets its field in the next frame. It starts as a
  // well-formed time rather than as empty text.
  if (owner_button("Add time")) times.emplace_back("00:00");
  gui::space(6);
}

}  // namespace

// Mixes direct edits with a background lookup: the button starts a job, and when its result
// arrives poll_zip_lookup overwrites the ZIP, name and coordinates shown here.
void show_location_section(ConfigUi& state) {
  config::LocationConfig& loc = state.working_config.location;
  {
    const float width = owner_caption("ZIP (US):", 160);
    InkText ink;
    gui::text_field("##zip", loc.zip_code, {.width = width, .kind = gui::FieldKind::digits});
  }
  gui::same_line();
  // Disabled while a lookup is active, so a second press cannot start another one over the
  // receiver still in use.
  if (owner_button("Lookup", {.enabled = !state.zip_lookup_rx.active()})) {
    begin_zip_lookup(state, "Enter a 5-digit US ZIP (e.g. 11213)");
  }
  if (state.zip_status) plain_line(*state.zip_status);
  gui::space(6);
  text_row("Name:", "##location_name", loc.name);
  // Four decimals match the step of 0.0001 degrees, about 11 metres of latitude; with fewer, a
  // single step would not be visible. The range comes from the config limits, so a change there
  // reaches this control too.
  number_row<double>("Latitude:", "##latitude", loc.latitude, control_range(config::limits::latitude), 0.0001f, 4,
                     "location.latitude");
  number_row<double>("Longitude:", "##longitude", loc.longitude, control_range(config::limits::longitude), 0.0001f, 4,
                     "location.longitude");
  number_row<double>("Elevation (m):", "##elevation", loc.elevation_meters,
                     control_range(config::limits::elevation_meters), 1, 1, "location.elevation_meters");
  gui::space(6);
  owner_text("Timezone (IANA):");
  draw_zone_choice(state);
  gui::check_box("Use Israel rules", loc.israel);
}

void show_zmanim_section(config::ZmanimConfig& z) {
  using I = std::int64_t;
  // The values are signed and the control gets no narrower range, so a negative number of minutes
  // can be entered. The key ties the row to what validation says about it.
  number_row<I>("Alos (minutes before sunrise):", "##alos", z.alos_minutes_before_sunrise, std::nullopt, 0.25f, 0,
                "zmanim.alos_minutes_before_sunrise");
  number_row<I>("Tefillin (minutes before sunrise):", "##tefillin", z.tefillin_minutes_before_sunrise, std::nullopt,
                0.25f, 0, "zmanim.tefillin_minutes_before_sunrise");
  number_row<I>("Tzeis (minutes after sunset):", "##tzeis", z.tzeis_minutes_after_sunset, std::nullopt, 0.25f, 0,
                "zmanim.tzeis_minutes_after_sunset");
  number_row<I>("Motzaei Shabbos (minutes after sunset):", "##motzaei_shabbos", z.motzaei_shabbat_minutes_after_sunset,
                std::nullopt, 0.25f, 0, "zmanim.motzaei_shabbat_minutes_after_sunset");
  // Candle lighting is not edited here, but its problem is still named.
  FieldMark candles("zmanim.candle_lighting_minutes_before_sunset");
}

void show_tefillos_section(config::ServicesConfig& services) {
  plain_line("Use 24h format HH:MM (example: 07:45, 17:50).");
  for (std::string_view field : {"services", "services.shacharis", "services.mincha", "services.maariv", "services.rules"}) {
    // Each mark lives for one pass with no control inside it, so the problems of the lists and
    // rules are gathered above the editors instead of under single entries.
    FieldMark problems(field);
  }
  {
    // All three lists use the same ids and button labels. Without a scope for each, the first row
    // of Shacharis and the first row of Mincha would share one identity, and so would their "Add
    // time" buttons.
    gui::IdScope id("svc_shacharis");
    edit_time_list("Shacharis", services.shacharis);
  }
  {
    gui::IdScope id("svc_mincha");
    edit_time_list("Mincha", services.mincha);
  }
  {
    gui::IdScope id("svc_maariv");
    edit_time_list("Maariv", services.maariv);
  }
  gui::separator();
  edit_service_rules(services.rules);
}

void show_classes_section(config::ClassesConfig& classes) {
  plain_line("Use 24h format HH:MM. Labels are currently Hebrew-only.");
  { FieldMark problems("classes.items"); }
  gui::IdScope editor("classes_editor");
  // Same delayed removal as in edit_time_list; if more than one row reported a press in a frame,
  // the last would win.
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < classes.items.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    // A reference into the vector, valid until an erase or push_back; both happen after the loop
    // for that reason.
    config::ClassItem& item = classes.items[i];
    {
      const float width = owner_caption("Time:", 100);
      InkText ink;
      gui::text_field("##class_time", item.time, {.width = width, .kind = gui::FieldKind::digits});
    }
    gui::same_line();
    {
      const float width = owner_caption("Label:", 300, 160);
      InkText ink;
      gui::text_field("##class_label", item.label_he, {.width = width});
    }
    // The button is measured by its text before it is drawn, so in a narrow window it moves to a
    // line of its own.
    gui::same_line_if_fits(gui::button_width("Remove?"));
    if (owner_remove_button()) remove = i;
  }
  if (remove && *remove < classes.items.size()) {
    classes.items.erase(classes.items.begin() + static_cast<std::ptrdiff_t>(*remove));
  }
  // A new entry starts with a well-formed time and a Hebrew label, so its row is not blank when it
  // appears in the next frame.
  if (owner_button("Add shiur")) classes.items.push_back({"00:00", "שיעור"});
}

void show_alerts_section(config::AlertsConfig& a) {
  gui::check_box("Sof Zman Krias Shema alert", a.sof_zman_ksh_enabled);
  // Unsigned with no range given, so 0 is the lowest value and the type sets the highest.
  number_row<std::uint64_t>("Lead seconds:", "##lead_seconds", a.sof_zman_ksh_lead_seconds, std::nullopt, 0.25f, 0,
                            "alerts.sof_zman_ksh_lead_seconds");
  // A floating value, so the step of 1 is really used here; the two decimals leave room for typed
  // values such as 0.75.
  number_row<float>("Flash Hz:", "##flash_hz", a.sof_zman_ksh_flash_hz, std::nullopt, 1, 2, "alerts.sof_zman_ksh_flash_hz");
  gui::check_box("Sound enabled", a.sof_zman_ksh_sound_enabled);
  // Unlike the lead time, this one has an upper limit, taken from the config limits, so a longer
  // stored duration is cut to it when the row is drawn.
  number_row<std::uint64_t>("Sound seconds:", "##sound_seconds", a.sof_zman_ksh_sound_seconds,
                            gui::Range<std::uint64_t>{0, config::limits::alert_max_sound_seconds}, 0.25f);
  plain_line("Note: browsers may require a tap/click before sound can play.");
}

void show_content_section(config::ContentConfig& c) {
  plain_line("Bottom status is auto-generated. Use this field for extra notes.");
  text_row("Bottom extra:", "##bottom_extra", c.bottom_status_he);
  gui::space(6);
  plain_line("Mitpalelim (Yahrzeits): edited weekly; shown in two columns.");
  // One entry per board column: the working copy was taken with two (compute_editing_form), so
  // this changes nothing; it only keeps the columns' indexing below safe.
  c.mispalelim_he.resize(2);
  {
    // Headings and areas in rows of their own, so both columns start level.
    constexpr float kGap = 10;
    // Two equal columns from what the gap leaves: 610 available gives (610 - 10) / 2 = 300 each.
    // At 200 the result would be 95, so the minimum of 120 applies and the pair becomes wider than
    // the room.
    const float column = std::max((gui::available().x - kGap) / 2, 120.0f);
    gui::Table columns("mispalelim_columns", 2, {.cell_padding = {kGap / 4, 0}});
    if (columns) {
      gui::table_next_row();
      gui::table_next_column();
      owner_text("Left column");
      gui::table_next_column();
      owner_text("Right column");
      gui::table_next_row();
      // Made after both headings so that it covers the two text areas and not the titles above
      // them.
      InkText ink;
      gui::table_next_column();
      // Index 0 is the left column and index 1 the right, although the text is Hebrew; swapping
      // them would exchange the columns.
      gui::text_area("##mispalelim_left", c.mispalelim_he[0], 7, {.width = column});
      gui::table_next_column();
      gui::text_area("##mispalelim_right", c.mispalelim_he[1], 7, {.width = column});
    }
  }
  gui::space(6);
  text_area_below("Shiurei Limud (Hebrew):", "##shiurei_limud", c.shiurei_limud_he, 6);
  gui::space(6);
  // The switch and the text are separate keys: the text stays editable and is kept while the panel
  // is off. The two panels below work the same way.
  gui::check_box("Show Jewish History (left panel)", c.show_jewish_history_panel);
  text_area_below("Jewish History (Hebrew):", "##jewish_history", c.jewish_history_he, 5);
  gui::space(6);
  gui::check_box("Show Daily Thought panel", c.show_daily_thought_panel);
  text_area_below("Daily Thought (Hebrew):", "##daily_thought", c.daily_thought_he, 5);
  gui::space(6);
  gui::check_box("Show Laws and Customs panel", c.show_laws_and_customs_panel);
  text_area_below("Laws and Customs (Hebrew):", "##laws_and_customs", c.laws_and_customs_he, 5);
  gui::space(6);
  text_area_below("Hayom Yom (Hebrew):", "##hayom_yom_he", c.hayom_yom_he, 5);
  gui::space(6);
  text_area_below("Hayom Yom (English):", "##hayom_yom_en", c.hayom_yom_en, 5);
}

void show_overrides_section(config::OverridesConfig& o) {
  gui::check_box("Enable per-day overrides (dir/YYYY-MM-DD.toml)", o.enabled);
  // The folder can be edited while overrides are off, so it can be set up before they are enabled.
  // A path is typed as latin text, unlike the Hebrew fields of other sections.
  text_row("Overrides dir:", "##overrides_dir", o.dir, "overrides.dir", gui::FieldKind::latin);
}

void show_datasets_section(config::DatasetsConfig& d) {
  plain_line("Use this to deploy content locally (no runtime scraping).");
  gui::check_box("Enable Hayom Yom dataset (dir/YYYY-MM-DD.toml)", d.hayom_yom_enabled);
  text_row("Hayom Yom dir:", "##hayom_yom_dir", d.hayom_yom_dir, "datasets.hayom_yom_dir", gui::FieldKind::latin);
  plain_line("Each file may include: hayom_yom_he = \"...\" and/or hayom_yom_en = \"...\".");
  gui::space(6);
  gui::check_box("Enable raw day HTML cache (dir/YYYY-MM-DD.html) for rich formatting", d.day_raw_enabled);
  text_row("Raw day HTML dir:", "##day_raw_dir", d.day_raw_dir, "datasets.day_raw_dir", gui::FieldKind::latin);
}

void show_weather_section(config::WeatherConfig& w) {
  gui::check_box("Enable weather ticker", w.enabled);
  // The lower end comes from the config limits, while 240 minutes, four hours, is this control's
  // own upper end. One press moves the value by a whole minute.
  number_row<std::uint64_t>("Refresh (minutes):", "##refresh_minutes", w.refresh_minutes,
                            gui::Range<std::uint64_t>{config::limits::weather_min_refresh_minutes, 240}, 0.25f);
  text_row("User-Agent:", "##user_agent", w.user_agent, "weather.user_agent", gui::FieldKind::latin);
  plain_line("Tip: NWS may reject generic User-Agent strings. Include an email or phone number.");
  // Split the same way: the minimum follows the config limits, and the 20 is set here.
  number_row<std::uint64_t>("Forecast periods:", "##max_periods", w.max_periods, gui::Range<std::uint64_t>{config::limits::weather_max_periods.min, 20}, 0.25f);
}

// Takes the whole config because these keys sit at its top level and not in a group of their own.
void show_other_section(config::AppConfig& c) {
  gui::check_box("Fullscreen", c.fullscreen);
  gui::check_box("Use sample data (debug)", c.sample_mode);
  plain_line("External display routing is controlled by the operating system.");
  text_row("Ticker:", "##ticker", c.ticker_text);
}

}  // namespace kavlon::owner
