#include "app/owner_center/pages/zone_choice.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "base/ascii.h"
#include "base/white_space.h"
#include "config/validation.h"

namespace kavlon::owner {

namespace {

// Lower-case ASCII letters, with "_" read as a blank, as zone names spell their places.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '_' ? ' ' : ascii_lower(c);
  return out;
}

// What the closed drop-down reads: the zone in the field once it is one, else what to do.
std::string zone_preview(std::string_view typed, const ZoneMatches& matches) {
  const std::string_view zone = trim_white_space(typed);
  if (!zone.empty() && config::is_known_time_zone_name(zone)) return std::string(zone);
  return matches.zones.empty() ? "No zone matches" : "Choose a time zone...";
}

}  // namespace

ZoneMatches compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table, std::string_view typed,
                                 double latitude, double longitude) {
  const std::string_view trimmed = trim_white_space(typed);
  const bool exact = std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.name == trimmed; });
  const std::string wanted = folded(trimmed);
  const auto matches = [&](const tz::ZoneTableEntry& entry) {
    return exact || wanted.empty() || folded(entry.name).find(wanted) != std::string::npos ||
           folded(entry.comment).find(wanted) != std::string::npos;
  };
  // The place's own zones first: a list of some 350 names is a long way to swipe to Jerusalem.
  ZoneMatches out;
  const std::vector<const tz::ZoneTableEntry*> near = tz::zones_near(table, latitude, longitude);
  for (const tz::ZoneTableEntry* entry : near) {
    if (matches(*entry)) out.zones.push_back(entry);
  }
  out.near = out.zones.size();
  for (const tz::ZoneTableEntry& entry : table) {
    if (matches(entry) && std::find(near.begin(), near.end(), &entry) == near.end()) out.zones.push_back(&entry);
  }
  return out;
}

namespace {

// The zone "Use ..." offers: the one nearest the place, unless the field holds it already.
std::optional<std::string> nearest_zone_offer(const ConfigUi& state) {
  const std::vector<tz::ZoneTableEntry>& table = tz::shared_zone_table(state.zone_folder);
  const config::LocationConfig& place = state.working_config.location;
  const std::vector<const tz::ZoneTableEntry*> near = tz::zones_near(table, place.latitude, place.longitude);
  if (near.empty() || near.front()->name == trim_white_space(state.timezone_input)) return std::nullopt;
  return near.front()->name;
}

std::string use_label(const std::string& zone) { return "Use " + zone + "###use_nearest_zone"; }

bool draw_use_button(ConfigUi& state, const std::string& zone) {
  if (!owner_button(use_label(zone), {.kind = ButtonKind::primary, .emphasised = true})) return false;
  state.timezone_input = zone;
  return true;
}

void draw_zone_list(ConfigUi& state, const ZoneMatches& matches, float width) {
  InkText ink;
  gui::Style popup;  // the list window takes the colours in force when it opens
  popup.color(ImGuiCol_PopupBg, kOwnerPalette.mute);
  gui::ItemWidth item_width(width);
  // Its list stays above the window's bar.
  gui::Combo list("##timezone_choice", zone_preview(state.timezone_input, matches),
                  static_cast<int>(matches.zones.size()), gui::ListRoom::above_area_bottom);
  if (!list) return;
  const std::string_view current = trim_white_space(state.timezone_input);
  for (std::size_t i = 0; i < matches.zones.size(); ++i) {
    // The place's own zones apart from the alphabetical rest.
    if (i == matches.near && i > 0) gui::separator();
    gui::IdScope row(static_cast<int>(i));
    const tz::ZoneTableEntry& entry = *matches.zones[i];
    const std::string label = entry.comment.empty() ? entry.name : entry.name + " \u2014 " + entry.comment;
    if (gui::choice(label, entry.name == current)) state.timezone_input = entry.name;
  }
}

}  // namespace

bool draw_use_nearest_zone(ConfigUi& state) {
  const std::optional<std::string> zone = nearest_zone_offer(state);
  return zone && draw_use_button(state, *zone);
}

void draw_zone_choice(ConfigUi& state) {
  constexpr float kField = 320;
  constexpr float kList = 300;
  const std::vector<tz::ZoneTableEntry>& table = tz::shared_zone_table(state.zone_folder);
  const config::LocationConfig& place = state.working_config.location;
  const ZoneMatches matches = compute_zone_matches(table, state.timezone_input, place.latitude, place.longitude);
  // The problem over the field, and its answer on the field's line where it fits, else over
  // it too: typing a zone over the screen keyboard, the field's line is the lowest in sight,
  // and in the Owner Center at 720p the only one.
  FieldMark mark("timezone", MessagesAt::above);
  const std::optional<std::string> offer = mark ? nearest_zone_offer(state) : std::nullopt;
  bool beside = false;
  if (offer) {
    gui::FontScope bold(gui::kBold, kBodyText);
    const float spacing = 2 * ImGui::GetStyle().ItemSpacing.x;
    beside = kField + kList + gui::button_width(use_label(*offer)) + spacing <= gui::available().x;
  }
  if (offer && !beside) draw_use_button(state, *offer);
  {
    const std::string hint = std::string(tz::local_zone().name()) + " (this computer's zone)";
    InkText ink;
    gui::text_field("##timezone", state.timezone_input, {.hint = hint, .width = kField, .kind = gui::FieldKind::latin});
  }
  gui::same_line_if_fits(260);
  draw_zone_list(state, matches, std::min(gui::available().x, kList));
  if (beside) {
    gui::same_line();
    draw_use_button(state, *offer);
  }
}

}  // namespace kavlon::owner
