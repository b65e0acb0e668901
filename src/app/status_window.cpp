#include <imgui.h>

#include "app/owner_center/palette.h"
#include "app/status_report.h"
#include "base/version.h"
#include "gui/guards.h"
#include "gui/widgets.h"

namespace kavlon::app {
namespace {

// The window keeps the Owner Center's colours whatever the board's theme, so every text reads
// on what is behind it: the themes' own window colours left "OK" at 1.6:1 on heritage's grey.
const owner::OwnerPalette& P = owner::kOwnerPalette;
constexpr gui::Color kOk = gui::rgb(0x35AB70);       // 6.2:1 on ink
constexpr gui::Color kCheck = gui::rgb(0xE1564E);    // 4.8:1 on ink
constexpr gui::Color kAmber = gui::rgb(0xEBBE3E);
constexpr gui::Color kStripe{255, 255, 255, 8};      // every other row, faint enough for "CHECK" on it
// The window's width and the least size of what can be pressed in it, in points.
constexpr float kStatusWidth = 560;
constexpr float kStatusTarget = 44;

// Paper on ink, in the window and everything it opens (tooltips), and its controls in the
// Owner Center's widget colours.
class StatusLook : gui::Guard {
 public:
  StatusLook() {
    style_.color(ImGuiCol_WindowBg, P.ink)
        .color(ImGuiCol_PopupBg, P.ink)
        .color(ImGuiCol_Border, P.rule)
        .color(ImGuiCol_Text, P.paper)
        .color(ImGuiCol_TitleBg, P.ink)
        .color(ImGuiCol_TitleBgActive, P.ink)
        .color(ImGuiCol_TitleBgCollapsed, P.ink)
        .color(ImGuiCol_Separator, P.rule)
        .color(ImGuiCol_TableRowBg, gui::Color{0, 0, 0, 0})
        .color(ImGuiCol_TableRowBgAlt, kStripe)
        .color(ImGuiCol_Button, P.mute)
        .color(ImGuiCol_ButtonHovered, P.light_gold)
        .color(ImGuiCol_ButtonActive, P.gold);
  }

 private:
  gui::Style style_;
};

void health_row(const HealthRow& row) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  gui::label(row.label);
  ImGui::TableNextColumn();
  {
    gui::FontScope strong(gui::kBold, gui::kDefaultTextSize);
    gui::label(row.ok ? "OK" : "CHECK", {.color = row.ok ? kOk : kCheck});
  }
  ImGui::TableNextColumn();
  // Details (a dataset warning, an error) can be longer than the window is wide.
  gui::label(row.detail, {.wrap = true});
  if (!row.detail_he.empty()) gui::label(row.detail_he, {.wrap = true});
}

// Continues the current line when `text` still fits on it, else starts a new one.
void same_line_if_it_fits(const std::string& text) { gui::same_line_if_fits(gui::label_width(text)); }

}  // namespace

bool draw_status_window_body(const StatusReport& report) {
  StatusLook look;
  gui::label("Kavlon");
  gui::same_line();
  gui::label("v" + std::string(program_version));
  gui::same_line();
  gui::label("|");
  gui::same_line();
  gui::label(report.platform);
  gui::label(report.place_line, {.wrap = true});
  gui::space(8);

  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(7, 4));  // 14 x 8 between cells
  // Labels and badges as wide as their texts; the details take the rest and wrap in it.
  if (ImGui::BeginTable("health", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("badge", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("detail", ImGuiTableColumnFlags_WidthStretch);
    for (const auto& row : report.rows) health_row(row);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  if (!report.issues.empty()) {
    gui::space(8);
    gui::label("Configuration issues", {.color = kCheck});
    for (const auto& issue : report.issues) gui::label("- " + issue, {.wrap = true});
  }
  gui::space(10);
  gui::separator();

  gui::label(report.effective_date_line, {.wrap = true});
  for (const auto* line : {&report.offset_line, &report.time_line}) {
    if (!*line) continue;
    same_line_if_it_fits(**line);
    gui::label(**line, {.color = kAmber, .wrap = true});
  }
  return gui::button("Refresh data sources",
                     {.text = P.ink, .tooltip = "Recreates providers and retries weather/content immediately."});
}

bool draw_system_status_window(const StatusReport& report, bool* open) {
  StatusLook look;  // before the window, so its fill and title bar take it too
  // Placed by the program, as tall as its contents: a finger cannot drag it about, and its
  // close button and Refresh are a finger's size (Escape closes it too, KavlonApp).
  gui::Controls controls({.text_size = gui::kDefaultTextSize,
                          .min_height = kStatusTarget,
                          .spacing = {ImGui::GetStyle().ItemSpacing.x, ImGui::GetStyle().ItemSpacing.y}});
  gui::Window window("System Status", {.open = open, .size = {kStatusWidth, 0}, .at = {60, 60}});
  return window && draw_status_window_body(report);
}

}  // namespace kavlon::app
