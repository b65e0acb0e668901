#include "ui/theme.h"

#include <imgui.h>

namespace kavlon::ui {

namespace {

using gui::rgb;
using Table = std::array<gui::Color, kPaletteSize>;

constexpr Table kHeritage = {rgb(0x777164), rgb(0x231911), rgb(0xAEA99C), rgb(0xDAD7CC), rgb(0x18130E),
                             rgb(0x231911), rgb(0xFAF7EF), rgb(0xFAF7EF), rgb(0xD2CCC0), rgb(0xE2B769),
                             rgb(0x342517), rgb(0xECE0C3), rgb(0x231911)};
constexpr Table kClassicDark = {rgb(0x081216), rgb(0x111F25), rgb(0x2D464E), rgb(0x183D46), rgb(0xF4F1E4),
                                rgb(0x0C2A33), rgb(0xFAF7EC), rgb(0xEFF0EA), rgb(0xAABBBB), rgb(0xF2B749),
                                rgb(0xF2B749), rgb(0x314137), rgb(0x071B21)};
constexpr Table kSteelBlue = {rgb(0x0A1018), rgb(0x121C2C), rgb(0x788CA0), rgb(0xD2DCE6), rgb(0x0A1018),
                              rgb(0x0D2D48), rgb(0xF4F9FF), rgb(0xEBF5FF), rgb(0xB9C8D6), rgb(0xFFD75A),
                              rgb(0xFFD75A), rgb(0x2A3B4C), rgb(0x080C12)};
constexpr Table kForest = {rgb(0x0C120E), rgb(0x121C16), rgb(0x829687), rgb(0xDCE2DC), rgb(0x0C120E),
                           rgb(0x19402B), rgb(0xF5F9F0), rgb(0xEEF4EE), rgb(0xBEC8BE), rgb(0xF0DC3C),
                           rgb(0xF0DC3C), rgb(0x2E4331), rgb(0x0A0E0B)};
constexpr Table kHighContrast = {rgb(0x000000), rgb(0x0C0C0C), rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0x000000),
                                 rgb(0x000000), rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xDCDCDC), rgb(0xFFE650),
                                 rgb(0xFFE650), rgb(0x3C3C3C), rgb(0x000000)};
constexpr Table kPaperLight = {rgb(0xE7E3D9), rgb(0xFFFCF5), rgb(0xC3B9A8), rgb(0x24393F), rgb(0xFFFAEE),
                               rgb(0x1A3037), rgb(0xFFFBF0), rgb(0x1F2728), rgb(0x636964), rgb(0xB26919),
                               rgb(0xB26919), rgb(0xF7E8C7), rgb(0x1B2F35)};

ImVec4 to_vec4(gui::Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

}  // namespace

const std::array<gui::Color, kPaletteSize>& theme_colors(config::ThemePreset theme) {
  switch (theme) {
    case config::ThemePreset::heritage: return kHeritage;
    case config::ThemePreset::classic_dark: return kClassicDark;
    case config::ThemePreset::steel_blue: return kSteelBlue;
    case config::ThemePreset::forest: return kForest;
    case config::ThemePreset::high_contrast: return kHighContrast;
    case config::ThemePreset::paper_light: return kPaperLight;
  }
  return kHeritage;
}

ThemePalette compute_palette(config::ThemePreset theme) {
  ThemePalette p;
  p.colors = theme_colors(theme);
  p.is_heritage = theme == config::ThemePreset::heritage;
  p.dark = theme != config::ThemePreset::paper_light;
  return p;
}

void install_style(gui::Context& ctx, config::ThemePreset theme) {
  ctx.make_current();
  const ThemePalette p = compute_palette(theme);
  ImGuiStyle style = ImGui::GetStyle();
  // ImGui has no dark-mode flag of its own: the dark or light base scheme stands for it.
  if (p.dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  const ImVec4 bg = to_vec4(p.colors[0]);
  for (ImGuiCol c : {ImGuiCol_ChildBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive,
                     ImGuiCol_WindowBg}) {
    style.Colors[c] = bg;
  }
  style.ItemSpacing = ImVec2(kItemSpacing.x, kItemSpacing.y);
  ImGui::GetStyle() = style;
}

}  // namespace kavlon::ui
