#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/schedule_editors.h"

namespace kavlon::owner {

namespace {

struct TimeSection {
  std::string_view title;
  std::string_view note;
  std::vector<std::string> config::ServicesConfig::*times;
  std::string_view id;
  std::string_view added;  // the time a new row starts with
  std::string_view field;  // its key, as validation names it
};

constexpr std::array<TimeSection, 3> kSections{{
    {"Shacharis", "Morning services", &config::ServicesConfig::shacharis, "owner_shacharis", "08:00", "services.shacharis"},
    {"Mincha", "Afternoon services", &config::ServicesConfig::mincha, "owner_mincha", "17:00", "services.mincha"},
    {"Maariv", "Evening services", &config::ServicesConfig::maariv, "owner_maariv", "18:00", "services.maariv"},
}};

// One card's rows, each "Service {n}", its clock and Remove; a removal waits until every row is
// drawn, then the add button.
void draw_times(const TimeSection& section, std::vector<std::string>& times) {
  gui::IdScope scope(section.id);
  owner_text(section.note, {.size = 14});
  std::optional<std::size_t> removed;
  for (std::size_t i = 0; i < times.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    owner_text("Service " + std::to_string(i + 1), {.beside_controls = true});
    gui::same_line();
    {
      gui::Group clock;
      edit_clock_time("clock", times[i]);
    }
    gui::same_line_if_fits(gui::button_width("Remove?"));
    if (owner_remove_button()) removed = i;
  }
  if (removed) times.erase(times.begin() + static_cast<std::ptrdiff_t>(*removed));
  if (owner_button("+ Add " + std::string(section.title) + " time")) times.emplace_back(section.added);
  FieldMark problems(section.field);  // each refused time, named
}

}  // namespace

void show_tefillos_page(ConfigUi& state) {
  config::ServicesConfig& services = state.working_config.services;
  owner_page_heading("Tefillah schedule",
                     "Enter times as they appear on a clock. Automatic zman-based times can be configured below.");
  { FieldMark none("services"); }  // no time and no rule at all
  for (const TimeSection& section : kSections) {
    owner_section_frame(section.title, [&] { draw_times(section, services.*section.times); });
  }
  bool open = false;
  {
    FieldMark rules("services.rules");  // named under the title even while it is closed
    open = owner_collapsible("Calculated times based on zmanim");
  }
  if (open) {
    owner_collapsible_body([&] {
      owner_text("Use these rules only when a service should move automatically with sunrise or sunset.", {.wrap = true});
      edit_service_rules(services.rules);
    });
  }
}

}  // namespace kavlon::owner
