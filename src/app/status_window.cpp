#include <imgui.h>

#include "app/status_report.h"
#include "base/version.h"

namespace kavlon::app {
namespace {

const ImVec4 kOk(53 / 255.f, 171 / 255.f, 112 / 255.f, 1.f);
const ImVec4 kCheck(225 / 255.f, 86 / 255.f, 78 / 255.f, 1.f);
const ImVec4 kAmber(235 / 255.f, 190 / 255.f, 62 / 255.f, 1.f);

void health_row(const HealthRow& row) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(row.label.c_str());
  ImGui::TableNextColumn();
  // ImGui has no bold face of its own; the badge stands out by colour.
  ImGui::TextColored(row.ok ? kOk : kCheck, "%s", row.ok ? "OK" : "CHECK");
  ImGui::TableNextColumn();
  // Details (a dataset warning, an error) can be longer than the window is wide.
  ImGui::TextWrapped("%s", row.detail.c_str());
}

// A coloured text that wraps at the window's edge.
void wrapped_colored(const ImVec4& colour, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// Continues the current line when `text` still fits on it, else starts a new one.
void same_line_if_it_fits(const std::string& text) {
  ImGui::SameLine();
  if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(text.c_str()).x) ImGui::NewLine();
}

}  // namespace

bool draw_status_window_body(const StatusReport& report) {
  ImGui::TextUnformatted("Kavlon");
  ImGui::SameLine();
  const std::string version = "v" + std::string(program_version);
  ImGui::TextUnformatted(version.c_str());
  ImGui::SameLine();
  ImGui::TextUnformatted("|");
  ImGui::SameLine();
  ImGui::TextUnformatted("Linux ARM64");
  ImGui::TextWrapped("%s", report.place_line.c_str());
  ImGui::Dummy(ImVec2(0, 8));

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
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::TextColored(kCheck, "Configuration issues");
    for (const auto& issue : report.issues) ImGui::TextWrapped("- %s", issue.c_str());
  }
  ImGui::Dummy(ImVec2(0, 10));
  ImGui::Separator();

  ImGui::TextWrapped("%s", report.effective_date_line.c_str());
  for (const auto* line : {&report.offset_line, &report.time_line}) {
    if (!*line) continue;
    same_line_if_it_fits(**line);
    wrapped_colored(kAmber, **line);
  }
  const bool refresh = ImGui::Button("Refresh data sources");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Recreates providers and retries weather/content immediately.");
  return refresh;
}

}  // namespace kavlon::app
