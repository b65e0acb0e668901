/*
 * Draws the Appearance page, where the owner picks a colour scheme, the display language, the
 * scroll speed and the two board images. Fixed tables describe the scheme buttons and image rows,
 * and one drawing function runs over each table, so adding an entry needs no new drawing code.
 * Controls write straight into the working copy. Image files arrive later through the file picker,
 * which each row asks for its own result on every frame.
 */
#include <array>
#include <optional>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/look_names.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

// A scheme button shows the scheme's own colour, not the Owner Center's palette.
struct SchemeButton {
  config::ThemePreset theme;
  std::string_view id;
  gui::Color fill;
  gui::Color text;
};

constexpr gui::Color kWhite = gui::rgb(0xFFFFFF);
constexpr gui::Color kOutline = gui::rgb(0xEBBE3E);
// The text colour goes with the fill, ink on the light ones and white on the dark ones, so labels
// stay readable.
constexpr std::array<SchemeButton, 6> kSchemes{{
    {config::ThemePreset::heritage, "heritage", gui::rgb(0xBC913A), kOwnerPalette.ink},
    {config::ThemePreset::classic_dark, "classic_dark", gui::rgb(0x373A3E), kWhite},
    {config::ThemePreset::steel_blue, "steel_blue", gui::rgb(0x375B7D), kWhite},
    {config::ThemePreset::forest, "forest", gui::rgb(0x305B41), kWhite},
    {config::ThemePreset::high_contrast, "high_contrast", gui::rgb(0x000000), kWhite},
    {config::ThemePreset::paper_light, "paper_light", gui::rgb(0xDED5BE), kOwnerPalette.ink},
}};

// The order is tied to draw_text_settings, which reads index 0 as Hebrew and 1 as English.
constexpr std::array<std::string_view, 2> kLanguages = {"Hebrew", "English"};

// This page offers the slower part of the scroll speeds; the Advanced page all of them.
constexpr gui::Range<float> kScrollSpeeds{config::limits::scroll_speed_multiplier.min, 2.0f};

struct ImageRow {
  std::string_view title;
  std::string_view note;
  // A pointer to member, so one row function can edit either image of whichever config it is
  // given.
  std::optional<std::string> config::BrandingConfig::*key;
  std::string_view id;  // the row's identity and its file pick's
};

constexpr std::array<ImageRow, 2> kImageRows{{
    {"Logo", "Transparent PNG recommended. It appears in the ticker bar.", &config::BrandingConfig::logo_image,
     "owner_logo"},
    {"Background", "Use a 16:9 image, ideally 1920 x 1080 pixels.", &config::BrandingConfig::background_image,
     "owner_background"},
}};

void draw_schemes(config::UiConfig& ui) {
  bool first = true;
  for (const SchemeButton& s : kSchemes) {
    const bool selected = ui.theme == s.theme;
    // The label changes with the selection; the identity stays the scheme's.
    const std::string label = std::string(theme_name(s.theme)) + (selected ? "  selected" : "") + "###" + std::string(s.id);
    // Hover and press keep the same fill, so the sample colour does not shift under the pointer;
    // selection shows in the border, 3 wide instead of 1.
    const gui::ButtonLook look{.fill = s.fill,
                               .hover_fill = s.fill,
                               .pressed_fill = s.fill,
                               .text = s.text,
                               .border = kOutline,
                               .border_width = selected ? 3.0f : 1.0f,
                               .min_size = {132, 44}};
    // Measured with the finished label, because the added "selected" makes the button wider and
    // can push it to the next line.
    if (!first) gui::same_line_if_fits(gui::button_width(label, look));
    first = false;
    // Pressing the selected scheme sets it again, so one cannot switch a scheme off and be left
    // with none.
    if (gui::toggle_button(label, selected, look)) ui.theme = s.theme;
  }
}

void draw_text_settings(config::UiConfig& ui) {
  constexpr float kSliderWidth = 200;
  // Anything other than English shows as Hebrew. The setting is written when the combo reports a
  // choice, so drawing alone does not change it.
  int language = ui.language == config::DisplayLanguage::english ? 1 : 0;
  {
    gui::Group group;
    owner_text("Display language", {.beside_controls = true});
    gui::same_line();
    if (owner_combo("##language", language, kLanguages, 150)) {
      ui.language = language == 1 ? config::DisplayLanguage::english : config::DisplayLanguage::hebrew;
    }
  }
  // The divider is drawn when both settings share a line; if the slider wraps, there is nothing to
  // divide.
  if (gui::same_line_if_fits(gui::label_width("Scroll speed") + kSliderWidth + 40)) {
    gui::vertical_separator();
    gui::same_line();
  }
  // Declared before the group so that it is destroyed after it, once the caption and slider are
  // complete.
  FieldMark mark("ui.scroll_speed_multiplier");
  gui::Group group;
  owner_text("Scroll speed", {.beside_controls = true});
  gui::same_line();
  InkText ink;
  gui::slider_number<float>("##scroll_speed", ui.scroll_speed_multiplier, kScrollSpeeds,
                            {.decimals = 1, .suffix = "x", .width = kSliderWidth});
}

void draw_image_row(ConfigUi& state, const ImageRow& row) {
  gui::IdScope id(row.id);
  std::optional<std::string>& source = state.working_config.branding.*row.key;
  owner_text(row.title, {.emphasised = true});
  owner_text(row.note, {.size = 14, .wrap = true});
  // Asked for before the field is drawn, so a chosen path shows in the same frame. The row's id
  // keeps a file picked for the logo out of the background.
  if (auto picked = take_picked_file(state, row.id)) source = std::move(*picked);
  // The field always has a text to edit; an empty one is stored as no image.
  if (!source) source.emplace();
  {
    InkText ink;
    gui::text_field("##source", *source, {.hint = "No image selected", .width = 360, .kind = gui::FieldKind::latin});
  }
  gui::same_line_if_fits(gui::button_width("Choose image"));
  if (owner_button("Choose image")) pick_file_with_filter(state, row.id, "Image", {"png", "jpg", "jpeg"});
  gui::same_line_if_fits(gui::button_width("Clear"));
  if (owner_button("Clear")) source.reset();
  // Undoes the empty text put in above: a row with no image goes from none to "" for the field and
  // back to none. The first test is needed because Clear may just have emptied the optional.
  if (source && source->empty()) source.reset();
  gui::space(8);
}

}  // namespace

void show_appearance_page(ConfigUi& state) {
  config::UiConfig& ui = state.working_config.ui;
  owner_page_heading("Appearance", "Choose a consistent look for the board. Changes apply after saving.");
  owner_section_frame("Color scheme", [&] { draw_schemes(ui); });
  owner_section_frame("Text", [&] { draw_text_settings(ui); });
  owner_section_frame("Logo and background", [&] {
    for (const ImageRow& row : kImageRows) draw_image_row(state, row);
  });
}

}  // namespace kavlon::owner
