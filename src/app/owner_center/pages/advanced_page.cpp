#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Advanced: fifteen collapsible sections over nearly every key, all closed at first; the
// toolkit remembers each one's state by its title while the window lives.
void show_advanced_page(ConfigUi& state, TestingInputs& testing) {
  config::AppConfig& c = state.working_config;
  if (gui::section("Backup & transfer")) show_backup_section(state);
  gui::space(8);
  if (gui::section("Testing (not saved)")) show_testing_section(testing, state.testing_status);
  if (gui::section("Location")) show_location_section(state);
  if (gui::section("Zmanim")) show_zmanim_section(c.zmanim);
  if (gui::section("Tefillos (Times)")) show_tefillos_section(c.services);
  if (gui::section("Classes")) show_classes_section(c.classes);
  if (gui::section("UI")) show_look_section(state);
  if (gui::section("Alerts")) show_alerts_section(c.alerts);
  if (gui::section("Experimental")) show_live_stream_section(c.experimental);
  if (gui::section("Content (Panels)")) show_content_section(c.content);
  if (gui::section("Overrides")) show_overrides_section(c.overrides);
  if (gui::section("Datasets (Offline Content)")) show_datasets_section(c.datasets);
  if (gui::section("Weather (NWS)")) show_weather_section(c.weather);
  if (gui::section("Branding")) show_branding_section(state);
  if (gui::section("Other")) show_other_section(c);
}

}  // namespace kavlon::owner
