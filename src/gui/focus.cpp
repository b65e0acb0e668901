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
  // Around what shows of the control: at a scroll area's edge the area cuts the control, and a
  // ring around the hidden part would be cut with it.
  ImRect shown = to_imrect(r);
  shown.ClipWithFull(window->ClipRect);
  if (shown.GetWidth() <= 0 || shown.GetHeight() <= 0) return;
  // Outside the window's own clip, which would cut the ring at the contents' edge (or, in a
  // window without margins such as an overlay's, all round), but within reach of the control
  // and never beyond the window it lies in or the screen.
  ImRect clip = shown;
  clip.Expand(kFocusRingReach);
  ImRect bound = window->RootWindow->OuterRectClipped;
  bound.Expand(kFocusRingReach);
  clip.ClipWithFull(bound);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  clip.ClipWithFull(ImRect(0, 0, display.x, display.y));
  ImDrawList* list = window->DrawList;
  list->PushClipRect(clip.Min, clip.Max, false);
  auto around = [&](float by, ImU32 color, float thickness) {
    ImRect e = shown;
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
  ringed_ = std::exchange(ringed_now_, 0);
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
    if (takes_typing) typing_target_ = id;
  }
  if (id != g.NavId || g.NavDisableHighlight || g.NavWindow == nullptr || g.NavWindow->RootWindow != window->RootWindow) {
    return;
  }
  // A window that appears places itself (a list opens at its current entry): the next frame
  // looks again.
  if (window->Appearing) return;
  if (id != ringed_) {
    // The focus has just come here (Tab, the arrows, a row gone): the control and its ring
    // wholly in view, every scroll area around it scrolled as far as it takes.
    ImRect reach = to_imrect(rect);
    reach.Expand(kFocusRingReach);
    ImGui::ScrollToRect(window, reach, ImGuiScrollFlags_KeepVisibleEdgeY);
  }
  ringed_now_ = id;
  draw_ring(window, rect);
}

std::uint32_t KeyboardFocus::successor_of_gone() const {
  const ImGuiContext& g = *GImGui;
  if (checking_ == 0 || g.NavId != checking_ || g.NavDisableHighlight) return 0;
  auto drawn = [&](std::uint32_t id) {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.id == id; });
  };
  if (drawn(checking_)) return 0;
  const auto at = std::find_if(last_items_.begin(), last_items_.end(), [&](const Item& i) { return i.id == checking_; });
  if (at == last_items_.end()) return 0;
  const ImGuiWindow* root = at->window->RootWindow;
  // What the press brought up in its place comes first: MENU's entries, the last step's FINISH.
  // New since the frame before the press: what it changed may already show in its own frame.
  auto was_drawn = [&](std::uint32_t id) {
    return std::any_of(before_press_.begin(), before_press_.end(), [&](const Item& i) { return i.id == id; });
  };
  if (const auto brought = std::find_if(items_.begin(), items_.end(),
                                        [&](const Item& i) { return i.window->RootWindow == root && !was_drawn(i.id); });
      brought != items_.end()) {
    return brought->id;
  }
  auto still_here = [&](const Item& i) { return i.window->RootWindow == root && drawn(i.id); };
  if (const auto after = std::find_if(std::next(at), last_items_.end(), still_here); after != last_items_.end()) {
    return after->id;
  }
  const auto before = std::find_if(std::make_reverse_iterator(at), last_items_.rend(), still_here);
  return before != last_items_.rend() ? before->id : 0;
}

void KeyboardFocus::end_frame() {
  ImGuiContext& g = *GImGui;
  // A control pressed from the keyboard may go with what it did (MENU unfolding, NEXT turning
  // into FINISH, a "Use" that answered its problem): the focus must not go with it.
  if (leaving_ == 0 && g.NavActivateId != 0 && g.NavActivateId == g.NavId) leaving_ = g.NavActivateId;
  const int step = std::exchange(step_, 0);
  if (step == 0 && target_ == 0) target_ = successor_of_gone();
  checking_ = std::exchange(leaving_, 0);
  if (checking_ != 0) before_press_ = last_items_;
  last_items_ = items_;
  if (step == 0) return;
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
