/*
 * Builds two scoped containers on ImGui: a box drawn behind a group of controls, and a bare window
 * that is painted through a Ui. Panel's constructor narrows the window's right edges and opens a
 * group; its destructor closes the group, restores the edges, draws the box beneath and advances
 * the layout. Overlay begins its window on construction and ends it on destruction. Both must be
 * destroyed in reverse order of creation, as ImGui's nesting requires.
 */
#include "gui/panel.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace kavlon::gui {

namespace {

Ui begin_overlay(Context& ctx, std::string_view id, const OverlayPlace& place) {
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;
  if (!place.keyboard) flags |= ImGuiWindowFlags_NoNav;
  if (place.with_board) flags |= ImGuiWindowFlags_NoBringToFrontOnFocus;
  if (place.rect) {
    ImGui::SetNextWindowPos(ImVec2(place.rect->min.x, place.rect->min.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(place.rect->width(), place.rect->height()), ImGuiCond_Always);
  } else {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool right = place.corner == Corner::top_right || place.corner == Corner::bottom_right;
    const bool bottom = place.corner == Corner::bottom_left || place.corner == Corner::bottom_right;
    const ImVec2 pos(right ? display.x - place.inset.x : place.inset.x, bottom ? display.y - place.inset.y : place.inset.y);
    // The pivot puts the window's matching corner at `pos`, so it grows inward with its contents.
    // For bottom_right on a 1920x1080 display with an inset of 20, that corner stays at (1900,
    // 1060).
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always, ImVec2(right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f));
    flags |= ImGuiWindowFlags_AlwaysAutoResize;
  }
  // The toolkit checks only that a window does not end with more pushed than it began with,
  // so these may be popped right after Begin.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  const std::string name(id);
  ImGui::Begin(name.c_str(), nullptr, flags);
  ImGui::PopStyleVar(3);
  const ImVec2 pos = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  const Rect rect{{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}};
  return Ui(ctx, ImGui::GetWindowDrawList(), rect, rect, name);
}

ImU32 to_u32(Color c) { return to_imgui(c); }

}  // namespace

Panel::Panel(const PanelLook& look) : look_(look) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  list_ = w->DrawList;
  // The contents go to the upper channel; the box, sized once they are known, to the lower.
  splitter_.Split(list_, 2);
  splitter_.SetCurrentChannel(list_, 1);
  start_ = w->DC.CursorPos;
  saved_work_right_ = w->WorkRect.Max.x;
  saved_content_right_ = w->ContentRegionRect.Max.x;
  const float edge = look_.min_width > 0 ? start_.x + look_.min_width : std::min(saved_work_right_, saved_content_right_);
  // Controls end at least one point right of the left margin, so their width stays positive.
  // Starting at x 10 with min_width 300 and margins of 8, the edge is 310 and controls end at 302.
  const float right = std::max(start_.x + look_.margins.left + 1, edge - look_.margins.right);
  w->WorkRect.Max.x = right;
  w->ContentRegionRect.Max.x = right;
  ImGui::SetCursorScreenPos(ImVec2(start_.x + look_.margins.left, start_.y + look_.margins.top));
  ImGui::BeginGroup();
}

Panel::~Panel() {
  // The group closes first, so that GetItemRectMax() below gives the extent of everything made
  // inside the panel.
  ImGui::EndGroup();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  w->WorkRect.Max.x = saved_work_right_;
  w->ContentRegionRect.Max.x = saved_content_right_;
  const ImVec2 contents = ImGui::GetItemRectMax();
  const ImVec2 max(std::max(contents.x + look_.margins.right, start_.x + look_.min_width),
                   contents.y + look_.margins.bottom);
  splitter_.SetCurrentChannel(list_, 0);
  if (look_.fill) list_->AddRectFilled(start_, max, to_u32(*look_.fill), look_.rounding);
  if (look_.border && look_.border_width > 0) {
    list_->AddRect(start_, max, to_u32(*look_.border), look_.rounding, 0, look_.border_width);
  }
  splitter_.Merge(list_);
  // Goes back to the box's corner and submits one item of its full size, so the window's layout
  // counts the margins and min_width too.
  ImGui::SetCursorScreenPos(start_);
  ImGui::Dummy(ImVec2(max.x - start_.x, max.y - start_.y));
}

Overlay::Overlay(Context& ctx, std::string_view id, const OverlayPlace& place) : ui_(begin_overlay(ctx, id, place)) {}

// ImGui wants one End() for each Begin(), whatever Begin() returned.
Overlay::~Overlay() { ImGui::End(); }

}  // namespace kavlon::gui
