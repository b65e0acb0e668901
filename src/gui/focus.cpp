#include "gui/focus.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

namespace kavlon::gui {

namespace {

// The ring: a magenta band, a colour no theme, palette or hovered control uses, between a dark
// outer line and a light inner one, so it reads on the Owner Center's ink and gold and on every
// board theme, dark or light.
constexpr ImU32 kRingBand = IM_COL32(255, 46, 196, 255);
constexpr ImU32 kRingOuter = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kRingInner = IM_COL32(255, 255, 255, 255);

ImRect to_imrect(Rect r) { return ImRect(r.min.x, r.min.y, r.max.x, r.max.y); }

void draw_ring(ImGuiWindow* window, Rect r) {
  ImDrawList* list = window->DrawList;
  // Outside the control: the window's own clip would cut the ring at its contents' edge.
  list->PushClipRect(window->OuterRectClipped.Min, window->OuterRectClipped.Max, false);
  auto around = [&](float by, ImU32 color, float thickness) {
    ImRect e = to_imrect(r);
    e.Expand(by);
    list->AddRect(e.Min, e.Max, color, 0.0f, 0, thickness);
  };
  around(5.5f, kRingOuter, 1.0f);
  around(3.5f, kRingBand, 3.0f);
  around(1.5f, kRingInner, 1.0f);
  list->PopClipRect();
}

// Windows that take no keyboard (the board's areas and overlays) are never focused.
bool navigable(const ImGuiWindow* window) {
  return (window->RootWindow->Flags & ImGuiWindowFlags_NoNavInputs) == 0;
}

}  // namespace

void KeyboardFocus::begin_frame() {
  items_.clear();
  if (typing_target_ == 0) return;
  ImGuiContext& g = *GImGui;
  if (g.NavId == typing_target_ && g.ActiveId != typing_target_) {
    g.NavActivateInputId = typing_target_;
    g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
  }
  typing_target_ = 0;
}

void KeyboardFocus::note_control(std::uint32_t id, ImGuiWindow* window, Rect rect, bool takes_typing) {
  if (id == 0 || window == nullptr || !navigable(window)) return;
  items_.push_back({id, window, takes_typing});
  ImGuiContext& g = *GImGui;
  if (id == target_) {
    target_ = 0;
    if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();
    if (g.NavWindow != window) ImGui::FocusWindow(window);
    ImGui::SetFocusID(id, window);
    const ImRect r = to_imrect(rect);
    window->NavRectRel[window->DC.NavLayerCurrent] = ImRect(r.Min.x - window->Pos.x, r.Min.y - window->Pos.y, r.Max.x - window->Pos.x, r.Max.y - window->Pos.y);
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
    g.NavInputSource = ImGuiInputSource_Keyboard;
    ImGui::ScrollToRect(window, r, ImGuiScrollFlags_KeepVisibleEdgeY);
    if (takes_typing) typing_target_ = id;
  }
  if (id == g.NavId && !g.NavDisableHighlight && g.NavWindow != nullptr &&
      g.NavWindow->RootWindow == window->RootWindow) {
    draw_ring(window, rect);
  }
}

void KeyboardFocus::end_frame() {
  const int step = std::exchange(step_, 0);
  if (step == 0) return;
  ImGuiContext& g = *GImGui;
  auto controls_of = [&](const ImGuiWindow* root) {
    std::vector<const Item*> out;
    for (const Item& item : items_) {
      if (item.window->RootWindow == root) out.push_back(&item);
    }
    return out;
  };
  // A modal holds the keyboard while it is open; otherwise the focused window, or the front one
  // with controls when nothing with controls has the focus.
  ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
  const ImGuiWindow* root = modal != nullptr ? modal : g.NavWindow != nullptr ? g.NavWindow->RootWindow : nullptr;
  std::vector<const Item*> candidates = root != nullptr ? controls_of(root) : std::vector<const Item*>{};
  if (candidates.empty() && modal == nullptr) {
    // The window list runs from the back to the front.
    for (int i = g.Windows.Size - 1; i >= 0 && candidates.empty(); --i) candidates = controls_of(g.Windows[i]);
  }
  if (candidates.empty()) return;
  const int n = static_cast<int>(candidates.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (candidates[static_cast<std::size_t>(i)]->id == g.NavId) at = i;
  }
  int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  // Where the focus is not shown yet (a window just opened, the last press was the pointer's),
  // the first Tab shows it where it is.
  if (g.NavDisableHighlight && at >= 0) next = at;
  target_ = candidates[static_cast<std::size_t>(next)]->id;
}

}  // namespace kavlon::gui
