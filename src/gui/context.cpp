#include "gui/context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <iterator>
#include <utility>

namespace kavlon::gui {

namespace {

// The part of a label that names it when the visible text does not: after "###" or "##".
std::string_view id_name(std::string_view given) {
  const std::size_t at = given.find("##");
  if (at == std::string_view::npos) return given;
  std::string_view rest = given.substr(at + 2);
  if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
  return rest;
}

// The keys the toolkit's text fields act on, as our own key codes.
constexpr std::pair<ImGuiKey, Key> kToolkitKeys[] = {
    {ImGuiKey_Tab, Key::tab},         {ImGuiKey_LeftArrow, Key::left},   {ImGuiKey_RightArrow, Key::right},
    {ImGuiKey_UpArrow, Key::up},      {ImGuiKey_DownArrow, Key::down},   {ImGuiKey_PageUp, Key::page_up},
    {ImGuiKey_PageDown, Key::page_down}, {ImGuiKey_Home, Key::home},     {ImGuiKey_End, Key::end},
    {ImGuiKey_Insert, Key::insert},   {ImGuiKey_Delete, Key::del},       {ImGuiKey_Backspace, Key::backspace},
    {ImGuiKey_Space, Key::space},     {ImGuiKey_Enter, Key::enter},      {ImGuiKey_Escape, Key::escape},
    {ImGuiKey_KeyPadEnter, Key::keypad_enter}, {ImGuiKey_A, Key::a},     {ImGuiKey_C, Key::c},
    {ImGuiKey_V, Key::v},             {ImGuiKey_X, Key::x},              {ImGuiKey_Y, Key::y},
    {ImGuiKey_Z, Key::z},
};

bool contains(Rect r, Vec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

// The window under `p` as the last frame left the windows (the toolkit's own search, done
// before the frame starts): children lie after their parents in the window list.
ImGuiWindow* window_under(Vec2 p) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (int i = g.Windows.Size - 1; i >= 0; --i) {
    ImGuiWindow* w = g.Windows[i];
    if (!w->WasActive || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs) != 0) continue;
    if (w->OuterRectClipped.Contains(ImVec2(p.x, p.y))) return w;
  }
  return nullptr;
}

bool on_scroll_bar(Vec2 p) {
  ImGuiWindow* w = window_under(p);
  if (w == nullptr) return false;
  for (const auto& [shown, axis] : {std::pair{w->ScrollbarY, ImGuiAxis_Y}, std::pair{w->ScrollbarX, ImGuiAxis_X}}) {
    if (shown && ImGui::GetWindowScrollbarRect(w, axis).Contains(ImVec2(p.x, p.y))) return true;
  }
  return false;
}

// The scroll area a press at `p` scrolls: the window under it, or the nearest area around it
// that can scroll (a popup is an area of its own).
std::uint32_t scroll_area_under(Vec2 p) {
  for (ImGuiWindow* w = window_under(p); w != nullptr; w = w->ParentWindow) {
    if (w->ScrollMax.y > 0) return w->ID;
    if ((w->Flags & ImGuiWindowFlags_ChildWindow) == 0) break;
  }
  return 0;
}

bool text_being_edited(const ImGuiContext& g) { return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID; }

bool list_open(const ImGuiContext& g) {
  if (g.OpenPopupStack.Size == 0) return false;
  const ImGuiWindow* top = g.OpenPopupStack.back().Window;
  return top == nullptr || (top->Flags & ImGuiWindowFlags_Modal) == 0;
}

// A list or a modal window is open: it holds the keyboard.
bool popup_open(const ImGuiContext& g) { return g.OpenPopupStack.Size > 0; }

// The field being edited acts on `key` itself, as it told the toolkit when it started.
bool field_uses(const ImGuiContext& g, Key key) {
  for (const auto& [toolkit, ours] : kToolkitKeys) {
    if (ours == key) return (g.ActiveIdUsingKeyInputMask & (ImU64{1} << toolkit)) != 0;
  }
  return false;
}

std::size_t key_index(Key k) { return static_cast<std::size_t>(k); }

}  // namespace

std::vector<const WidgetItem*> FrameRecord::find_widgets(std::string_view name) const {
  std::vector<const WidgetItem*> out;
  for (const WidgetItem& w : widgets) {
    if ((!w.label.empty() && w.label == name) || w.id == name || (!id_name(w.id).empty() && id_name(w.id) == name)) {
      out.push_back(&w);
    }
  }
  return out;
}

std::vector<const PaintItem*> FrameRecord::find_text(std::string_view text) const {
  std::vector<const PaintItem*> out;
  for (const PaintItem& i : items) {
    if (i.kind == PaintItem::Kind::text && i.text == text) out.push_back(&i);
  }
  return out;
}

Context::Context(Vec2 display_size) {
  IMGUI_CHECKVERSION();
  // The atlas belongs to fonts_, which replaces it on every rebuild.
  imgui_ = ImGui::CreateContext(fonts_.atlas());
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the toolkit's own is ever written to disk
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(display_size.x, display_size.y);
  io.UserData = this;
  static_assert(std::size(kToolkitKeys) == ImGuiKey_COUNT);
  for (const auto& [toolkit, ours] : kToolkitKeys) io.KeyMap[toolkit] = static_cast<int>(ours);
  // Arrows, Space and Escape move through and press the controls; Tab and Enter are ours.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  pending_fonts_ = FontDefinitions::toolkit_defaults();
}

Context::~Context() {
  if (imgui_) ImGui::DestroyContext(imgui_);
}

void Context::make_current() const { ImGui::SetCurrentContext(imgui_); }

Context* Context::current() {
  if (ImGui::GetCurrentContext() == nullptr) return nullptr;
  return static_cast<Context*>(ImGui::GetIO().UserData);
}

void Context::set_font_definitions(FontDefinitions defs) {
  // A runtime rebuild installs the fonts again; baking the same atlas anew would only stall.
  const bool same = pending_fonts_ ? same_fonts(*pending_fonts_, defs)
                                   : fonts_.built() && fonts_.pixels_per_point() == point_scale_.pixels_per_point &&
                                         same_fonts(fonts_.definitions(), defs);
  if (!same) pending_fonts_ = std::move(defs);
}

void Context::set_point_scale(PointScale scale) {
  point_scale_ = scale;
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplayFramebufferScale = ImVec2(scale.pixels_per_point, scale.pixels_per_point);
  // Circles and curves are cut into segments by an error measured in points: on a dense
  // screen a round dot would show its corners.
  const ImGuiStyle defaults;
  ImGuiStyle& style = ImGui::GetStyle();
  style.CircleTessellationMaxError = defaults.CircleTessellationMaxError / scale.pixels_per_point;
  style.CurveTessellationTol = defaults.CurveTessellationTol / scale.pixels_per_point;
  if (!pending_fonts_ && fonts_.built() && fonts_.pixels_per_point() != scale.pixels_per_point) {
    pending_fonts_ = fonts_.definitions();
  }
}

bool Context::apply_pending_fonts() {
  if (!pending_fonts_ || in_frame_) return false;
  FontLibrary built = FontLibrary::build(*pending_fonts_, point_scale_.pixels_per_point);
  pending_fonts_.reset();
  adopt_fonts(std::move(built));
  return true;
}

void Context::adopt_fonts(FontLibrary fonts) {
  if (in_frame_) return;
  make_current();
  pending_fonts_.reset();
  fonts_ = std::move(fonts);
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts = fonts_.atlas();
  io.FontDefault = fonts_.default_font();
  // Baked for another scale (before the window knew its own): bake again for this one.
  if (fonts_.built() && fonts_.pixels_per_point() != point_scale_.pixels_per_point) pending_fonts_ = fonts_.definitions();
}

void Context::set_display_size(Vec2 size) {
  make_current();
  ImGui::GetIO().DisplaySize = ImVec2(size.x, size.y);
}

Vec2 Context::display_size() const {
  make_current();
  const ImVec2 s = ImGui::GetIO().DisplaySize;
  return {s.x, s.y};
}

void Context::begin_headless_frame(const FrameInput& input) {
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  if (apply_pending_fonts() || io.Fonts->TexID == nullptr) {
    // No GPU: the pixels stay on the CPU and any non-null id stands for the texture.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    io.Fonts->ClearTexData();
  }
  io.DeltaTime = input.time_step > 0 ? input.time_step : 1e-6f;
  io.MousePos = input.mouse ? ImVec2(input.mouse->x, input.mouse->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  io.MouseDown[0] = input.mouse_down;
  finger_ = input.finger;
  // Held keys become presses and releases, as a window's key events would.
  auto held = [](const std::vector<Key>& keys, Key k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  for (Key k : headless_held_) {
    if (!held(input.keys_down, k)) feed_.push_key(k, false, input.modifiers);
  }
  for (Key k : input.keys_down) {
    if (!held(headless_held_, k)) feed_.push_key(k, true, input.modifiers);
  }
  headless_held_ = input.keys_down;
  for (Key k : input.taps) feed_.push_tap(k, input.modifiers);
  feed_.push_text(input.text);
  io.KeyCtrl = input.modifiers.ctrl;
  io.KeyShift = input.modifiers.shift;
  io.KeyAlt = input.modifiers.alt;
  begin_toolkit_frame();
}

void Context::begin_toolkit_frame() {
  make_current();
  record_.clear();
  id_scope_.clear();
  escape_taken_ = false;
  take_pointer();
  take_keys();
  // The focused control wears our own ring (gui/focus.h) instead of the toolkit's thin one.
  ImGui::GetStyle().Colors[ImGuiCol_NavHighlight].w = 0;
  ImGui::NewFrame();
  in_frame_ = true;
  after_new_frame();
}

void Context::take_pointer() {
  ImGuiIO& io = ImGui::GetIO();
  const std::optional<Vec2> pos =
      ImGui::IsMousePosValid(&io.MousePos) ? std::optional<Vec2>(Vec2{io.MousePos.x, io.MousePos.y}) : std::nullopt;
  const bool down = io.MouseDown[0];
  tap_at_.reset();
  pending_scroll_ = 0;
  const Vec2 display{io.DisplaySize.x, io.DisplaySize.y};
  if (keyboard_.take_pointer(pos, down, display, feed_)) {
    // Its keys never reach the controls beneath it, so the field being typed into keeps its focus.
    touch_.step({std::nullopt, false, io.DeltaTime, false});
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
    toolkit_down_ = false;
    held_back_ = false;
    return;
  }
  PointerSample sample{pos, down, io.DeltaTime, false};
  if (down && pos) sample.on_scroll_bar = on_scroll_bar(*pos);
  PointerVerdict verdict = touch_.step(sample);
  if (verdict.down && !toolkit_down_ && verdict.position) {
    // A press reaches the controls: not when it is a tap's second landing on what its first
    // one brought up.
    held_back_ = !burst_.press(*verdict.position, ImGui::GetTime() + io.DeltaTime, shown_screen());
  }
  if (held_back_) {
    if (verdict.down) {
      verdict.down = false;
      verdict.tap = false;
    } else {
      held_back_ = false;
    }
  }
  io.MousePos = verdict.position ? ImVec2(verdict.position->x, verdict.position->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  io.MouseDown[0] = verdict.down;
  toolkit_down_ = verdict.down;
  if (verdict.press_started) {
    scroll_window_ = pos ? scroll_area_under(*pos) : 0;
    scroll_offset_.reset();
  }
  pending_scroll_ = verdict.scroll_by;
  if (verdict.tap) tap_at_ = verdict.position;
}

ShownScreen Context::shown_screen() const {
  ShownScreen shown;
  // The windows as the last frame left them, as the toolkit finds the one under the pointer.
  const ImGuiContext& g = *imgui_;
  for (const ImGuiWindow* w : g.Windows) {
    if (!w->WasActive || w->Hidden || (w->Flags & ImGuiWindowFlags_NoMouseInputs) != 0) continue;
    const bool inside = (w->Flags & ImGuiWindowFlags_ChildWindow) != 0 && w->ParentWindow != nullptr;
    shown.windows.push_back({w->ID,
                             {{w->OuterRectClipped.Min.x, w->OuterRectClipped.Min.y},
                              {w->OuterRectClipped.Max.x, w->OuterRectClipped.Max.y}},
                             inside ? w->ParentWindow->ID : 0});
  }
  shown.controls = shown_targets_;
  return shown;
}

void Context::note_press_target(std::uint32_t id, std::string_view label, Rect visible, const ImGuiWindow* window) {
  if (id == 0 || window == nullptr || visible.width() <= 0 || visible.height() <= 0) return;
  drawing_targets_.push_back({id, std::hash<std::string_view>{}(label), visible, window->ID});
}

void Context::take_keys() {
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiContext& g = *imgui_;
  const bool editing = text_being_edited(g);
  // A field reached by Tab in the last frame starts typing in this one, and takes its keys as
  // a one-line field does.
  const bool typing_starts = !editing && focus_.typing_pending();
  const bool list = list_open(g);
  const bool popup = popup_open(g);
  keys_left_.clear();
  for (const FeedEvent& e : feed_.take_frame()) {
    // A physical key means a physical keyboard: the one on the screen goes.
    if (!e.from_screen && (e.kind == FeedEvent::Kind::text || e.down)) keyboard_.hide();
    if (e.kind == FeedEvent::Kind::text) {
      io.AddInputCharactersUTF8(e.text.c_str());
      continue;
    }
    io.KeyCtrl = e.modifiers.ctrl;
    io.KeyShift = e.modifiers.shift;
    io.KeyAlt = e.modifiers.alt;
    if (e.key == Key::unknown || e.key >= Key::count) continue;
    const std::size_t i = key_index(e.key);
    if (!e.down) {
      io.KeysDown[i] = false;
      key_to_toolkit_[i] = false;
      continue;
    }
    // Who takes the press: the toolkit, the focus (Tab), or the program's shortcuts.
    bool to_toolkit = true;
    bool to_focus = false;
    switch (e.key) {
      case Key::tab:
        // The toolkit's Tab reaches text fields only; ours reaches every control.
        to_toolkit = false;
        to_focus = true;
        break;
      case Key::escape:
        // An open list closes, a field being edited lets go; anything else is the program's.
        to_toolkit = list || editing;
        break;
      case Key::page_up:
      case Key::page_down:
      case Key::home:
      case Key::end:
        // The board's test-day keys, unless an open list or modal window takes them (they move
        // through it) or the field being edited does (Home and End move the cursor, and Page Up
        // and Page Down in a text area). Elsewhere they neither scroll nor jump the focus, which
        // would also take it out of a field that has no use for them.
        to_toolkit = popup || (editing && field_uses(g, e.key)) ||
                     (typing_starts && (e.key == Key::home || e.key == Key::end));
        break;
      case Key::f1:
      case Key::comma:
        to_toolkit = false;
        break;
      default:
        break;
    }
    if (!to_toolkit && !to_focus) keys_left_.push_back({e.key, e.modifiers, e.repeat});
    // The toolkit repeats a held key by itself.
    if (e.repeat) continue;
    if (e.key == Key::escape) escape_taken_ = to_toolkit;
    if (to_focus) focus_.request_step(e.modifiers.shift ? -1 : +1);
    key_to_toolkit_[i] = to_toolkit;
    io.KeysDown[i] = to_toolkit;
  }
  // Enter presses the focused button as Space does; the toolkit reads Enter only as "type here".
  if (io.KeysDown[key_index(Key::enter)] || io.KeysDown[key_index(Key::keypad_enter)]) {
    io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
  }
}

void Context::after_new_frame() {
  focus_.begin_frame();
  editing_id_ = 0;
  editing_window_ = nullptr;
  editing_rect_.reset();
  if (pending_scroll_ == 0 || scroll_window_ == 0) return;
  ImGuiWindow* w = ImGui::FindWindowByID(scroll_window_);
  if (w == nullptr) {
    touch_.stop_gliding();
    return;
  }
  // Kept here to the fraction: the toolkit rounds its offset down to whole points each frame.
  const float target = std::clamp(scroll_offset_.value_or(w->Scroll.y) + pending_scroll_, 0.0f, w->ScrollMax.y);
  if (target == scroll_offset_.value_or(w->Scroll.y)) {
    touch_.stop_gliding();  // at the end: nothing left to glide over
    return;
  }
  scroll_offset_ = target;
  ImGui::SetScrollY(w, target);
}

void Context::note_control(std::uint32_t id, ImGuiWindow* window, Rect rect, bool takes_typing, FieldKind kind) {
  focus_.note_control(id, window, rect, takes_typing);
  const ImGuiContext& g = *imgui_;
  if (id != 0 && id == g.ActiveId && text_being_edited(g)) {
    editing_id_ = id;
    editing_window_ = window;
    editing_rect_ = rect;
    editing_kind_ = kind;
  }
}

void Context::update_screen_keyboard() {
  const ImGuiContext& g = *imgui_;
  const ImGuiID editing = text_being_edited(g) ? g.ActiveId : 0;
  if (editing == 0) {
    // Not while a press that took the typing away is held: the window would grow back under the
    // finger, and the button pressed (NEXT, "Use ...") would not be under it when it lifts.
    if (!toolkit_down_) keyboard_.hide();
    return;
  }
  const FieldKind kind = editing_id_ == editing ? editing_kind_ : FieldKind::words;
  const bool finger_on_field = finger_ && tap_at_ && editing_id_ == editing && editing_rect_ &&
                               contains(*editing_rect_, *tap_at_);
  if (finger_on_field || (keyboard_.visible() && keyboard_.field() != editing)) keyboard_.open(editing, kind);
  if (!keyboard_.visible() || editing_id_ != editing || editing_window_ == nullptr) return;
  // The field goes where the owner sees it: above the keyboard and inside every scroll area
  // around it, which scroll, inside out, as far as needed (its top stays in view first).
  constexpr float kClearance = 12;
  const float keyboard_top = keyboard_.area(display_size()).min.y - kClearance;
  float field_top = editing_rect_->min.y;
  float field_bottom = editing_rect_->max.y;
  for (ImGuiWindow* w = editing_window_; w != nullptr;
       w = (w->Flags & ImGuiWindowFlags_ChildWindow) != 0 ? w->ParentWindow : nullptr) {
    const float bottom = std::min(w->InnerClipRect.Max.y, keyboard_top);
    const float top = w->InnerClipRect.Min.y;
    float by = 0;
    if (field_bottom > bottom) by = field_bottom - bottom;
    if (field_top - by < top) by = field_top - top;
    by = std::clamp(by, -w->Scroll.y, std::max(w->ScrollMax.y - w->Scroll.y, 0.0f));
    if (by == 0) continue;
    ImGui::SetScrollY(w, w->Scroll.y + by);
    field_top -= by;
    field_bottom -= by;
  }
}

float Context::covered_bottom() const {
  return keyboard_.visible() ? keyboard_.area(display_size()).height() : 0;
}

bool Context::window_in_front(std::string_view name, std::string_view other) const {
  make_current();
  const ImGuiContext& g = *imgui_;
  auto order = [&](std::string_view n) {
    const std::string s(n);
    const ImGuiWindow* w = ImGui::FindWindowByName(s.c_str());
    if (w == nullptr || !(w->Active || w->WasActive)) return -1;
    for (int i = 0; i < g.Windows.Size; ++i) {
      if (g.Windows[i] == w) return i;
    }
    return -1;
  };
  const int a = order(name);
  const int b = order(other);
  return a >= 0 && b >= 0 && a > b;
}

void Context::end_frame() {
  make_current();
  if (in_frame_) {
    focus_.end_frame();
    update_screen_keyboard();
    keyboard_.draw(*this);
    shown_targets_ = std::move(drawing_targets_);
    drawing_targets_.clear();
  }
  ImGui::Render();
  in_frame_ = false;
}

}  // namespace kavlon::gui
