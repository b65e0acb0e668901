/*
 * Draws the look and branding sections, editing the working copy in place on each frame.
 * Drop-downs turn an enumeration into a list index and back, while a picture can be set from three
 * sources that share one optional string: the file picker, a typed path and a list of an assets
 * folder. A file request and its answer are matched by a pick id, so the code that opens the
 * picker and the code that takes the path must use the same one. Later controls in a section see
 * what earlier ones changed in the same frame.
 */
#include <array>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/asset_list.h"
#include "app/owner_center/pages/captions.h"

namespace kavlon::owner {

namespace {

// In the order of their enumerations.
constexpr std::array<std::string_view, 2> kLanguages = {"Hebrew", "English"};
// These words differ from those of theme_name, which says "Heritage" where this list says
// "Heritage Board".
constexpr std::array<std::string_view, 6> kThemes = {"Heritage Board", "Classic Dark", "Steel Blue",
                                                     "Forest", "High Contrast", "Paper Light"};
constexpr std::array<std::string_view, 4> kFonts = {"Noto Sans Hebrew (built-in)", "David Libre (built-in)",
                                                    "Original app font (David.ttf)", "Custom font file…"};
constexpr std::array<std::string_view, 3> kLogoPositions = {"Left", "Center", "Right"};

// An upper limit: with 250 free the combo is 250 wide, with 500 free it is 320.
constexpr float kComboWidth = 320;

// The list position is the enumeration's numeric value, so the values must run from 0 without gaps
// and in the order of `choices`. Picking "Center" in kLogoPositions, for example, stores the value
// 1. Inserting an enumerator without its word at the same place would shift every later choice.
template <class E, std::size_t N>
void enum_combo(std::string_view id, E& value, const std::array<std::string_view, N>& choices) {
  int index = static_cast<int>(value);
  if (owner_combo("##" + std::string(id), index, choices, std::min(gui::available().x, kComboWidth))) {
    value = static_cast<E>(index);
  }
}

// The picked file's path, in the frame it arrives, for the field `pick_id`.
void take_pick(ConfigUi& state, std::string_view pick_id, std::string& into) {
  if (auto picked = take_picked_file(state, pick_id)) into = std::move(*picked);
}

// The picked path is taken before the field is drawn, so the field shows it in the frame it
// arrives. InkText ends with its block, which leaves the button after it in the usual text colour.
void draw_font_file(ConfigUi& state, config::FontConfig& font) {
  gui::IdScope scope("font_file");
  take_pick(state, "advanced_font", font.custom_path);
  {
    const float width = owner_caption("Font file (.ttf/.otf):", 360);
    InkText ink;
    gui::text_field("##font_custom_path", font.custom_path, {.width = width, .kind = gui::FieldKind::latin});
  }
  gui::same_line_if_fits(gui::button_width("Choose font"));
  if (owner_button("Choose font")) pick_file_with_filter(state, "advanced_font", "Font", {"ttf", "otf"});
}

// A picture's field with Choose image and Clear; an emptied field stores no key.
void draw_image_row(ConfigUi& state, std::string_view caption, std::string_view id, std::optional<std::string>& value) {
  gui::IdScope scope(id);
  // Built once for both taking and opening: "background" becomes "advanced_background", and the
  // two pictures' answers stay apart.
  const std::string pick_id = "advanced_" + std::string(id);
  if (auto picked = take_picked_file(state, pick_id)) value = std::move(*picked);
  {
    const float width = owner_caption(caption, 360);
    // The field edits a copy because the value may be absent. It is written back only when the
    // field reports a change, so merely drawing an absent value does not create an empty one.
    std::string text = value.value_or("");
    InkText ink;
    if (gui::text_field("##path", text, {.width = width, .kind = gui::FieldKind::latin})) value = std::move(text);
  }
  gui::same_line_if_fits(gui::button_width("Choose image"));
  if (owner_button("Choose image")) pick_file_with_filter(state, pick_id, "Image", {"png", "jpg", "jpeg"});
  gui::same_line_if_fits(gui::button_width("Clear"));
  if (owner_button("Clear")) value.reset();
  // Checked on every frame, not just after typing, so an empty path from the picker or from the
  // loaded settings becomes absent too.
  if (value && value->empty()) value.reset();
}

// Drawn after draw_image_row on the same value, so a choice from the list replaces what that row
// stored in this frame, and the path field shows it from the next one. The tip appears only while
// the list reports nothing listed.
void draw_asset_choice(std::string_view id, std::string_view preview, std::string_view folder, std::string_view tip,
                       std::optional<std::string>& value) {
  const AssetListPick pick = draw_asset_list(id, preview, folder);
  if (!pick.listed) owner_text(tip, {.size = kSmallText, .wrap = true});
  if (pick.chosen) value = *pick.chosen;
}

// Keeps the value within 0 to 1, shown with two decimals. `id` must bring its own "##", unlike the
// one given to enum_combo, which adds it.
void opacity_row(std::string_view caption, std::string_view id, float& value) {
  const float width = owner_caption(caption, 200);
  InkText ink;
  gui::number_field<float>(id, value, gui::Range<float>{0, 1}, 0.01f, {.decimals = 2, .width = width});
}

}  // namespace

void show_look_section(ConfigUi& state) {
  config::UiConfig& ui = state.working_config.ui;
  enum_combo("language", ui.language, kLanguages);
  enum_combo("theme", ui.theme, kThemes);
  gui::space(6);
  enum_combo("font_preset", ui.font.preset, kFonts);
  // Read after the combo has run, so the note or the file field follows a new choice at once.
  // Switching to another preset leaves custom_path as it was.
  if (ui.font.preset == config::FontPreset::original_david) {
    owner_text("To match the original app, add `assets/fonts/David.ttf` (not shipped). If missing, we fall back to "
               "David Libre.",
               {.wrap = true});
  } else if (ui.font.preset == config::FontPreset::custom) {
    draw_font_file(state, ui.font);
  }
  gui::space(6);
  {
    // The whole of the field's range, wider than the Appearance page's.
    FieldMark mark("ui.scroll_speed_multiplier");
    const float width = owner_caption("Scroll speed:", 160);
    InkText ink;
    gui::number_field<float>("##scroll_speed", ui.scroll_speed_multiplier, control_range(config::limits::scroll_speed_multiplier), 0.05f,
                            {.decimals = 2, .width = width});
  }
  gui::same_line_if_fits(280);
  owner_text("(1.0 = old speed, 0.5 = half speed)", {.beside_controls = true});
}

void show_branding_section(ConfigUi& state) {
  config::BrandingConfig& b = state.working_config.branding;
  owner_text("Background is stretched to fill the screen. Recommended: 1920x1080 (or 3840x2160).", {.wrap = true});
  draw_image_row(state, "Background image:", "background", b.background_image);
  draw_asset_choice("bg_assets", "Pick from assets/backgrounds…", "assets/backgrounds",
                    "Tip: put images in assets/backgrounds/ to pick them from a list.", b.background_image);
  opacity_row("BG opacity:", "##background_opacity", b.background_opacity);
  gui::space(8);
  owner_text("Logo is drawn on the ticker bar. Recommended: transparent PNG; height ~22px.", {.wrap = true});
  draw_image_row(state, "Logo image:", "logo", b.logo_image);
  draw_asset_choice("logo_assets", "Pick from assets/logos…", "assets/logos",
                    "Tip: put images in assets/logos/ to pick them from a list.", b.logo_image);
  opacity_row("Logo opacity:", "##logo_opacity", b.logo_opacity);
  {
    const float width = owner_caption("Logo height:", 200);
    InkText ink;
    gui::number_field<float>("##logo_height", b.logo_height, gui::Range<float>{8, 64}, 1, {.decimals = 1, .width = width});
  }
  enum_combo("logo_pos", b.logo_position, kLogoPositions);
}

}  // namespace kavlon::owner
