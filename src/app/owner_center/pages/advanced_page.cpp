#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

namespace {

template <class Body>
void section(std::string_view title, Body&& body) {
  if (owner_collapsible(title)) owner_collapsible_body(body);
}

}  // namespace

// Advanced: fifteen collapsible sections over nearly every key, all closed at first; the
// toolkit remembers each one's state by its title while the window lives.
void show_advanced_page(ConfigUi& state, TestingInputs& testing) {
  config::AppConfig& c = state.working_config;
  section("Backup & transfer", [&] { show_backup_section(state); });
  gui::space(8);
  section("Testing (not saved)", [&] { show_testing_section(testing, state.testing_status); });
  section("Location", [&] { show_location_section(state); });
  section("Zmanim", [&] { show_zmanim_section(c.zmanim); });
  section("Tefillos (Times)", [&] { show_tefillos_section(c.services); });
  section("Classes", [&] { show_classes_section(c.classes); });
  section("UI", [&] { show_look_section(state); });
  section("Alerts", [&] { show_alerts_section(c.alerts); });
  section("Experimental", [&] { show_live_stream_section(c.experimental); });
  section("Content (Panels)", [&] { show_content_section(c.content); });
  section("Overrides", [&] { show_overrides_section(c.overrides); });
  section("Datasets (Offline Content)", [&] { show_datasets_section(c.datasets); });
  section("Weather (NWS)", [&] { show_weather_section(c.weather); });
  section("Branding", [&] { show_branding_section(state); });
  section("Other", [&] { show_other_section(c); });
}

}  // namespace kavlon::owner
