/*
 * Holds the colour tables of the themes and applies one of them to ImGui. compute_palette copies a
 * table and sets the two flags, which the tables leave at their defaults. install_style starts
 * from that same palette, so ImGui's windows and frames get the very background colour the board
 * uses. Nothing is remembered here between calls: the style itself lives in the ImGui context.
 */
#include "ui/theme.h"

#include <imgui.h>

namespace kavlon::ui {

namespace {

using gui::rgb;

// The highlight is reversed against the other dark themes: dark text on a light band.
// highlight_text is therefore readable only on highlight_band, as it nearly matches card_fill.
constexpr ThemePalette kHeritage{
    .board_background = rgb(0x777164), .card_fill = rgb(0x231911), .card_stroke = rgb(0xAEA99C),
    .heading_band = rgb(0xDAD7CC), .heading_band_text = rgb(0x18130E),
    .feature_fill = rgb(0x231911), .feature_text = rgb(0xFAF7EF),
    .body_text = rgb(0xFAF7EF), .muted_text = rgb(0xD2CCC0), .accent = rgb(0xE2B769), .feature_accent = rgb(0xE2B769),
    .highlight_text = rgb(0x342517), .highlight_band = rgb(0xECE0C3), .ticker_band = rgb(0x231911)};
// Unlike in the other dark themes, the heading band is dark with light text, so painting code
// can't assume that headings are a light strip.
constexpr ThemePalette kClassicDark{
    .board_background = rgb(0x081216), .card_fill = rgb(0x111F25), .card_stroke = rgb(0x2D464E),
    .heading_band = rgb(0x183D46), .heading_band_text = rgb(0xF4F1E4),
    .feature_fill = rgb(0x0C2A33), .feature_text = rgb(0xFAF7EC),
    .body_text = rgb(0xEFF0EA), .muted_text = rgb(0xAABBBB), .accent = rgb(0xF2B749), .feature_accent = rgb(0xF2B749),
    .highlight_text = rgb(0xF2B749), .highlight_band = rgb(0x314137), .ticker_band = rgb(0x071B21)};
// One yellow serves as accent, feature_accent and highlight_text; a change to it has to be made in
// all three.
constexpr ThemePalette kSteelBlue{
    .board_background = rgb(0x0A1018), .card_fill = rgb(0x121C2C), .card_stroke = rgb(0x788CA0),
    .heading_band = rgb(0xD2DCE6), .heading_band_text = rgb(0x0A1018),
    .feature_fill = rgb(0x0D2D48), .feature_text = rgb(0xF4F9FF),
    .body_text = rgb(0xEBF5FF), .muted_text = rgb(0xB9C8D6), .accent = rgb(0xFFD75A), .feature_accent = rgb(0xFFD75A),
    .highlight_text = rgb(0xFFD75A), .highlight_band = rgb(0x2A3B4C), .ticker_band = rgb(0x080C12)};
constexpr ThemePalette kForest{
    .board_background = rgb(0x0C120E), .card_fill = rgb(0x121C16), .card_stroke = rgb(0x829687),
    .heading_band = rgb(0xDCE2DC), .heading_band_text = rgb(0x0C120E),
    .feature_fill = rgb(0x19402B), .feature_text = rgb(0xF5F9F0),
    .body_text = rgb(0xEEF4EE), .muted_text = rgb(0xBEC8BE), .accent = rgb(0xF0DC3C), .feature_accent = rgb(0xF0DC3C),
    .highlight_text = rgb(0xF0DC3C), .highlight_band = rgb(0x2E4331), .ticker_band = rgb(0x0A0E0B)};
// Board, feature and ticker fills are pure black and the cards nearly so, which leaves the white
// card_stroke to set the cards apart.
constexpr ThemePalette kHighContrast{
    .board_background = rgb(0x000000), .card_fill = rgb(0x0C0C0C), .card_stroke = rgb(0xFFFFFF),
    .heading_band = rgb(0xFFFFFF), .heading_band_text = rgb(0x000000),
    .feature_fill = rgb(0x000000), .feature_text = rgb(0xFFFFFF),
    .body_text = rgb(0xFFFFFF), .muted_text = rgb(0xDCDCDC), .accent = rgb(0xFFE650), .feature_accent = rgb(0xFFE650),
    .highlight_text = rgb(0xFFE650), .highlight_band = rgb(0x3C3C3C), .ticker_band = rgb(0x000000)};
// Its one amber reads at 4.5:1 neither on the light cards nor on the dark masthead and lists
// panel: a shade darker on the cards and the highlight band, a lighter one on the dark fills.
constexpr ThemePalette kPaperLight{
    .board_background = rgb(0xE7E3D9), .card_fill = rgb(0xFFFCF5), .card_stroke = rgb(0xC3B9A8),
    .heading_band = rgb(0x24393F), .heading_band_text = rgb(0xFFFAEE),
    .feature_fill = rgb(0x1A3037), .feature_text = rgb(0xFFFBF0),
    .body_text = rgb(0x1F2728), .muted_text = rgb(0x636964), .accent = rgb(0xA65F14), .feature_accent = rgb(0xD98A3D),
    .highlight_text = rgb(0x96520F), .highlight_band = rgb(0xF7E8C7), .ticker_band = rgb(0x1B2F35)};

// ImGui takes channels as floats from 0 to 1: 51 becomes 0.2 and 255 becomes 1.
ImVec4 to_vec4(gui::Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

}  // namespace

ThemePalette compute_palette(config::ThemePreset theme) {
  // A value outside the listed presets matches no case and keeps these colours.
  ThemePalette p = kHeritage;
  switch (theme) {
    case config::ThemePreset::heritage: p = kHeritage; break;
    case config::ThemePreset::classic_dark: p = kClassicDark; break;
    case config::ThemePreset::steel_blue: p = kSteelBlue; break;
    case config::ThemePreset::forest: p = kForest; break;
    case config::ThemePreset::high_contrast: p = kHighContrast; break;
    case config::ThemePreset::paper_light: p = kPaperLight; break;
  }
  // Both flags follow from the preset, not the tables, so an added theme counts as dark unless it
  // is named in the second test.
  p.is_heritage = theme == config::ThemePreset::heritage;
  p.dark = theme != config::ThemePreset::paper_light;
  return p;
}

void install_style(gui::Context& ctx, config::ThemePreset theme) {
  // ImGui::GetStyle works on the current context, so this has to come first.
  ctx.make_current();
  const ThemePalette p = compute_palette(theme);
  // Edited as a copy and written back at the end; fields not set below, such as paddings and
  // rounding, keep their values.
  ImGuiStyle style = ImGui::GetStyle();
  // ImGui has no dark-mode flag of its own: the dark or light base scheme stands for it.
  if (p.dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  const ImVec4 bg = to_vec4(p.board_background);
  // This has to follow the base scheme, which would overwrite these colours. Hovered and active
  // frames get the same fill as idle ones, so a frame doesn't change colour under the pointer.
  for (ImGuiCol c : {ImGuiCol_ChildBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive,
                     ImGuiCol_WindowBg}) {
    style.Colors[c] = bg;
  }
  style.ItemSpacing = ImVec2(kItemSpacing.x, kItemSpacing.y);
  ImGui::GetStyle() = style;
}

}  // namespace kavlon::ui
