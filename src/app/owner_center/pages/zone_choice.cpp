#include "app/owner_center/pages/zone_choice.h"

#include <algorithm>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "base/ascii.h"
#include "base/white_space.h"

namespace kavlon::owner {

namespace {

// Lower-case ASCII letters, with "_" read as a blank, as zone names spell their places.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '_' ? ' ' : ascii_lower(c);
  return out;
}

}  // namespace

std::vector<const tz::ZoneTableEntry*> compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table,
                                                            std::string_view typed, double latitude,
                                                            double longitude) {
  const std::string_view trimmed = trim_white_space(typed);
  const bool exact = std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.name == trimmed; });
  const std::string wanted = folded(trimmed);
  const auto matches = [&](const tz::ZoneTableEntry& entry) {
    return exact || wanted.empty() || folded(entry.name).find(wanted) != std::string::npos ||
           folded(entry.comment).find(wanted) != std::string::npos;
  };
  // The place's own zones first: a list of some 350 names is a long way to swipe to Jerusalem.
  std::vector<const tz::ZoneTableEntry*> out;
  const std::vector<const tz::ZoneTableEntry*> near = tz::zones_near(table, latitude, longitude);
  for (const tz::ZoneTableEntry* entry : near) {
    if (matches(*entry)) out.push_back(entry);
  }
  for (const tz::ZoneTableEntry& entry : table) {
    if (matches(entry) && std::find(near.begin(), near.end(), &entry) == near.end()) out.push_back(&entry);
  }
  return out;
}

void draw_zone_choice(ConfigUi& state) {
  const std::vector<tz::ZoneTableEntry>& table = tz::shared_zone_table(state.zone_folder);
  const config::LocationConfig& place = state.working_config.location;
  const std::vector<const tz::ZoneTableEntry*> matches =
      compute_zone_matches(table, state.timezone_input, place.latitude, place.longitude);
  {
    FieldMark mark("timezone");
    {
      const std::string hint = std::string(tz::local_zone().name()) + " (this computer's zone)";
      InkText ink;
      gui::text_field("##timezone", state.timezone_input, {.hint = hint, .width = 320, .kind = gui::FieldKind::latin});
    }
    gui::same_line_if_fits(260);
    const std::string preview = matches.empty() ? "No zone matches" : "Choose a time zone...";
    InkText ink;
    gui::Style popup;  // the list window takes the colours in force when it opens
    popup.color(ImGuiCol_PopupBg, kOwnerPalette.mute);
    gui::ItemWidth width(std::min(gui::available().x, 300.0f));
    if (gui::Combo list("##timezone_choice", preview); list) {
      const std::string_view current = trim_white_space(state.timezone_input);
      for (std::size_t i = 0; i < matches.size(); ++i) {
        gui::IdScope row(static_cast<int>(i));
        const tz::ZoneTableEntry& entry = *matches[i];
        const std::string label = entry.comment.empty() ? entry.name : entry.name + " \u2014 " + entry.comment;
        if (gui::choice(label, entry.name == current)) state.timezone_input = entry.name;
      }
    }
  }
  // Under the problem it answers: the place's nearest zone, one tap away.
  if (!field_has_issue("timezone")) return;
  const std::vector<const tz::ZoneTableEntry*> near = tz::zones_near(table, place.latitude, place.longitude);
  if (near.empty() || near.front()->name == trim_white_space(state.timezone_input)) return;
  const std::string& nearest = near.front()->name;
  if (owner_button("Use " + nearest + "###use_nearest_zone", {.kind = ButtonKind::primary, .emphasised = true})) {
    state.timezone_input = nearest;
  }
}

}  // namespace kavlon::owner
