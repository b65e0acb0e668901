#include "gui/context.h"

#include <imgui.h>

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
  for (bool& k : io.KeysDown) k = false;
  for (Key k : input.keys_down) {
    const int i = static_cast<int>(k);
    if (i >= 0 && i < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[i] = true;
  }
  io.KeyCtrl = input.modifiers.ctrl;
  io.KeyShift = input.modifiers.shift;
  io.KeyAlt = input.modifiers.alt;
  if (!input.text.empty()) io.AddInputCharactersUTF8(input.text.c_str());
  record_.clear();
  id_scope_.clear();
  ImGui::NewFrame();
  in_frame_ = true;
}

void Context::end_frame() {
  make_current();
  ImGui::Render();
  in_frame_ = false;
}

}  // namespace kavlon::gui
