/*
 * Opens an ImGui window in the constructor, hands its draw list to Ui for painting and closes it
 * in the destructor, so an Area must begin and end within one ImGui frame.
 */
#include "gui/area.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace kavlon::gui {

namespace {
ImDrawList* begin_area(const std::string& id, Rect rect) {
  ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
  ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoInputs;
  ImGui::Begin(id.c_str(), nullptr, flags);
  // Begin has already read the three styles, so popping them here keeps them from windows opened
  // later.
  ImGui::PopStyleVar(3);
  return ImGui::GetWindowDrawList();
}
}  // namespace

Area::Area(Context& ctx, const std::string& id, Rect rect)
    : ui_(ctx, begin_area(id, rect), rect, rect, id) {
  // begin_area ran while ui_ was being initialized, so the current window is this one.
  window_ = ImGui::GetCurrentWindow();
}

void Area::send_to_back() { ImGui::BringWindowToDisplayBack(window_); }

Area::~Area() { ImGui::End(); }

}  // namespace kavlon::gui
