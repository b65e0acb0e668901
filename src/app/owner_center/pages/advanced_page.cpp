/*
 * Draws the Advanced page as a fixed run of collapsible sections, each a title, a body and the
 * keys whose problems mark that title. The section helper draws the header first and runs the body
 * in the same call if it is open, so the lambdas may capture locals by reference. The bodies edit
 * the working copy directly, except the testing section, which works on the separate testing
 * inputs.
 */
#include <algorithm>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

namespace {

// `fields`: the keys whose problems its title shows, open or closed.
template <class Body>
void section(std::string_view title, Body&& body, std::initializer_list<std::string_view> fields = {}) {
  // Kept outside the inner block because the mark must end with the header: it covers the title,
  // not the body drawn afterwards.
  bool open = false;
  {
    IssueFrame mark(std::any_of(fields.begin(), fields.end(), [](std::string_view f) { return field_has_issue(f); }));
    open = owner_collapsible(title);
  }
  if (open) owner_collapsible_body(body);
}

}  // namespace

// Advanced: fifteen collapsible sections over nearly every key, all closed at first; the
// toolkit remembers each one's state by its title while the window lives.
void show_advanced_page(ConfigUi& state, TestingInputs& testing) {
  config::AppConfig& c = state.working_config;
  section("Backup & transfer", [&] { show_backup_section(state); });
  gui::space(8);
  section("Testing (not saved)", [&] { show_testing_section(testing, state.testing_status); });
  section("Location", [&] { show_location_section(state); }, {"location", "timezone"});
  section("Zmanim", [&] { show_zmanim_section(c.zmanim); }, {"zmanim"});
  section("Tefillos (Times)", [&] { show_tefillos_section(c.services); }, {"services"});
  section("Shiurim (Times)", [&] { show_classes_section(c.classes); }, {"classes"});
  section("UI", [&] { show_look_section(state); }, {"ui"});
  section("Alerts", [&] { show_alerts_section(c.alerts); }, {"alerts"});
  section("Experimental", [&] { show_live_stream_section(c.experimental); }, {"experimental"});
  section("Content (Panels)", [&] { show_content_section(c.content); }, {"content"});
  section("Overrides", [&] { show_overrides_section(c.overrides); }, {"overrides"});
  section("Datasets (Offline Content)", [&] { show_datasets_section(c.datasets); }, {"datasets"});
  section("Weather (NWS)", [&] { show_weather_section(c.weather); }, {"weather"});
  section("Branding", [&] { show_branding_section(state); }, {"branding"});
  // Gives no keys, and any_of over an empty list is false, so this title is never marked.
  section("Other", [&] { show_other_section(c); });
}

}  // namespace kavlon::owner
