#include <imgui.h>

#include "app/status_report.h"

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
  ImGui::TextUnformatted(row.detail.c_str());
}

}  // namespace

bool draw_status_window_body(const StatusReport& report) {
  ImGui::TextUnformatted("Kavlon");
  ImGui::SameLine();
  ImGui::TextUnformatted("v0.7.2");
  ImGui::SameLine();
  ImGui::TextUnformatted("|");
  ImGui::SameLine();
  ImGui::TextUnformatted("Linux ARM64");
  ImGui::TextUnformatted(report.place_line.c_str());
  ImGui::Dummy(ImVec2(0, 8));

  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(7, 4));  // 14 x 8 between cells
  if (ImGui::BeginTable("health", 3, ImGuiTableFlags_RowBg)) {
    for (const auto& row : report.rows) health_row(row);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  if (!report.issues.empty()) {
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::TextColored(kCheck, "Configuration issues");
    for (const auto& issue : report.issues) ImGui::Text("- %s", issue.c_str());
  }
  ImGui::Dummy(ImVec2(0, 10));
  ImGui::Separator();

  ImGui::TextUnformatted(report.effective_date_line.c_str());
  if (report.offset_line) {
    ImGui::SameLine();
    ImGui::TextColored(kAmber, "%s", report.offset_line->c_str());
  }
  if (report.time_line) {
    ImGui::SameLine();
    ImGui::TextColored(kAmber, "%s", report.time_line->c_str());
  }
  const bool refresh = ImGui::Button("Refresh data sources");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Recreates providers and retries weather/content immediately.");
  return refresh;
}

}  // namespace kavlon::app
