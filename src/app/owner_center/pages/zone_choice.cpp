#include "app/owner_center/pages/zone_choice.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "base/ascii.h"
#include "base/log.h"
#include "base/white_space.h"

namespace kavlon::owner {

namespace {

constexpr std::string_view kModule = "kavlon::app::owner_center";

// The folder's table sorted by name, read once for the life of the program (about 18 KB).
// Frame-loop thread only.
const std::vector<tz::ZoneTableEntry>& zone_table(const std::filesystem::path& folder) {
  static std::map<std::filesystem::path, std::vector<tz::ZoneTableEntry>> tables;
  const auto it = tables.find(folder);
  if (it != tables.end()) return it->second;
  auto read = tz::load_zone_table(folder);
  std::vector<tz::ZoneTableEntry> rows;
  if (read) {
    rows = std::move(read).value();
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  } else {
    log::warn(kModule, "the list of time zones could not be read: " + read.error());
  }
  return tables.emplace(folder, std::move(rows)).first->second;
}

// Lower-case ASCII letters, with "_" read as a blank, as zone names spell their places.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '_' ? ' ' : ascii_lower(c);
  return out;
}

}  // namespace

std::vector<const tz::ZoneTableEntry*> compute_zone_matches(const std::vector<tz::ZoneTableEntry>& table,
                                                            std::string_view typed) {
  const std::string_view trimmed = trim_white_space(typed);
  const bool exact = std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.name == trimmed; });
  const std::string wanted = folded(trimmed);
  std::vector<const tz::ZoneTableEntry*> out;
  for (const tz::ZoneTableEntry& entry : table) {
    if (exact || wanted.empty() || folded(entry.name).find(wanted) != std::string::npos ||
        folded(entry.comment).find(wanted) != std::string::npos) {
      out.push_back(&entry);
    }
  }
  return out;
}

void draw_zone_choice(ConfigUi& state) {
  const std::vector<tz::ZoneTableEntry>& table = zone_table(state.zone_folder);
  const std::vector<const tz::ZoneTableEntry*> matches = compute_zone_matches(table, state.timezone_input);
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
  gui::Combo list("##timezone_choice", preview);
  if (!list) return;
  const std::string_view current = trim_white_space(state.timezone_input);
  for (std::size_t i = 0; i < matches.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    const tz::ZoneTableEntry& entry = *matches[i];
    const std::string label = entry.comment.empty() ? entry.name : entry.name + " \u2014 " + entry.comment;
    if (gui::choice(label, entry.name == current)) state.timezone_input = entry.name;
  }
}

}  // namespace kavlon::owner
