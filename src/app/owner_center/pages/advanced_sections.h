#pragma once
// The sections of the Advanced page, each drawn inside its open collapsible header
// (advanced_page.cpp lists them in order). Each edits the working copy in place, or for the
// testing controls the frame loop's test settings, and keeps no state of its own.

#include <optional>
#include <string>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

// Backup & transfer: copy the setup to the clipboard, paste and load one (backup.h).
void show_backup_section(ConfigUi& state);
// Testing (not saved): the day offset and the test time of day; `status` is the section's line.
void show_testing_section(TestingInputs& testing, std::optional<std::string>& status);

// advanced_sections.cpp
void show_location_section(ConfigUi& state);
void show_zmanim_section(config::ZmanimConfig& zmanim);
void show_tefillos_section(config::ServicesConfig& services);
void show_classes_section(config::ClassesConfig& classes);
void show_alerts_section(config::AlertsConfig& alerts);
void show_content_section(config::ContentConfig& content);
void show_overrides_section(config::OverridesConfig& overrides);
void show_datasets_section(config::DatasetsConfig& datasets);
void show_weather_section(config::WeatherConfig& weather);
void show_other_section(config::AppConfig& c);

// Experimental: the live stream; the preset always follows the address while it is drawn.
void show_live_stream_section(config::ExperimentalConfig& experimental);

// UI and Branding (look_sections.cpp); their Choose buttons use the file picker of `state`.
void show_look_section(ConfigUi& state);
void show_branding_section(ConfigUi& state);

}  // namespace kavlon::owner
