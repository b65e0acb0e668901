#include "gui/context.h"

#include <imgui.h>

namespace kavlon::gui {

std::vector<const PaintItem*> FrameRecord::find_text(std::string_view text) const {
  std::vector<const PaintItem*> out;
  for (const PaintItem& i : items) {
    if (i.kind == PaintItem::Kind::text && i.text == text) out.push_back(&i);
  }
  return out;
}

Context::Context(Vec2 display_size) {
  IMGUI_CHECKVERSION();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the toolkit's own is ever written to disk
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(display_size.x, display_size.y);
  pending_fonts_ = FontDefinitions::toolkit_defaults();
}

Context::~Context() {
  if (imgui_) ImGui::DestroyContext(imgui_);
}

void Context::make_current() const { ImGui::SetCurrentContext(imgui_); }

void Context::set_font_definitions(FontDefinitions defs) { pending_fonts_ = std::move(defs); }

bool Context::apply_pending_fonts() {
  if (!pending_fonts_ || in_frame_) return false;
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  fonts_.build(*io.Fonts, *pending_fonts_);
  pending_fonts_.reset();
  io.FontDefault = fonts_.default_font();
  return true;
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
  }
  io.DeltaTime = input.time_step > 0 ? input.time_step : 1e-6f;
  io.MousePos = input.mouse ? ImVec2(input.mouse->x, input.mouse->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  io.MouseDown[0] = input.mouse_down;
  for (bool& k : io.KeysDown) k = false;
  for (int k : input.keys_down) {
    if (k >= 0 && k < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[k] = true;
  }
  record_.clear();
  ImGui::NewFrame();
  in_frame_ = true;
}

void Context::end_frame() {
  make_current();
  ImGui::Render();
  in_frame_ = false;
}

}  // namespace kavlon::gui
