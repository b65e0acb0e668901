/*
 * Draws the live stream settings and writes each change straight into the ExperimentalConfig it is
 * given. The address leads: the preset is derived from it again at each draw and after an edit,
 * while choosing a named preset goes the other way through apply_preset. The drop-downs share
 * pick_one, which deals only in indexes, so each caller turns its setting into an index and the
 * chosen index back into a setting. The number boxes share cap.
 */
#include <array>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/advanced_sections.h"
#include "app/owner_center/pages/captions.h"

namespace kavlon::owner {

namespace {

using config::WebEmbedKind;
using config::WebEmbedPreset;

// A drop-down whose closed box reads `shown` (the current value's text) over `choices`; the
// index chosen this frame, if any.
std::optional<std::size_t> pick_one(std::string_view id, std::string_view shown,
                                    std::span<const std::string_view> choices, std::size_t current) {
  InkText ink;
  gui::Style list;  // the list window takes the colours in force when it opens
  list.color(ImGuiCol_PopupBg, kOwnerPalette.mute);
  gui::ItemWidth width(std::min(gui::available().x, 420.0f));
  gui::Combo box("##" + std::string(id), shown);
  // A closed list returns here, so no value means that nothing was chosen in this frame.
  if (!box) return std::nullopt;
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    // The current entry can be chosen again and is then returned like the others; callers that
    // must not act on it compare the index themselves.
    if (gui::choice(choices[i], i == current)) chosen = i;
  }
  return chosen;
}

// In the order of config::WebEmbedPreset.
constexpr std::array<std::string_view, 3> kPresetShown = {"Preset: 770 LIVE", "Preset: Kotel", "Preset: Custom URL"};
constexpr std::array<std::string_view, 3> kPresetChoices = {"770 LIVE", "Kotel", "Custom URL"};
// The list shows direct HLS first.
constexpr std::array<WebEmbedKind, 2> kKinds = {WebEmbedKind::streamvu_direct_hls, WebEmbedKind::iframe};
// Runs parallel to kKinds, so the two must be changed together: "iframe" is index 1 here and
// kKinds[1] there.
constexpr std::array<std::string_view, 2> kKindChoices = {"Direct HLS (StreamVu/YouTube)", "iframe"};
// In the order of config::WebEmbedReplacePanel.
constexpr std::array<std::string_view, 3> kReplaceChoices = {
    "Replace: Jewish History", "Replace: Hayom Yom (Hebrew)", "Replace: Hayom Yom (English)"};

// The preset follows the address every frame; only choosing 770 LIVE or Kotel rewrites the
// address and kind.
void draw_preset(config::ExperimentalConfig& e) {
  // Detected before drawing, so an address changed elsewhere since the last frame is shown with
  // its own preset. The enum's value then serves as an index into both preset arrays, which hold
  // three entries.
  e.web_embed_preset = config::detect_from_url(e.web_embed_url);
  const auto current = static_cast<std::size_t>(e.web_embed_preset);
  const auto chosen = pick_one("web_embed_preset", kPresetShown[current], kPresetChoices, current);
  // Choosing the preset already in force does nothing, so it does not run apply_preset again.
  if (!chosen || *chosen == current) return;
  const auto preset = static_cast<WebEmbedPreset>(*chosen);
  if (preset == WebEmbedPreset::custom) {
    e.web_embed_preset = preset;
  } else {
    e.apply_preset(preset);
  }
}

void draw_kind(config::ExperimentalConfig& e) {
  // The position is looked up through kKinds because the list has its own order, not necessarily
  // the enum's. A kind other than kKinds[0] is shown as "iframe".
  const std::size_t current = e.web_embed_kind == kKinds[0] ? 0 : 1;
  const std::string shown = "Mode: " + std::string(kKindChoices[current]);
  if (const auto chosen = pick_one("web_embed_kind", shown, kKindChoices, current)) e.web_embed_kind = kKinds[*chosen];
}

void draw_replace(config::ExperimentalConfig& e) {
  // Here the enum's value is the index itself, so a panel added to the enum needs its text at the
  // same place in kReplaceChoices.
  const auto current = static_cast<std::size_t>(e.web_embed_replace);
  if (const auto chosen = pick_one("web_embed_replace", kReplaceChoices[current], kReplaceChoices, current)) {
    e.web_embed_replace = static_cast<config::WebEmbedReplacePanel>(*chosen);
  }
}

// Callers name T themselves: bounds such as 1 and 30 would be deduced as int, in conflict with the
// unsigned field that `value` refers to.
template <class T>
void cap(std::string_view caption, std::string_view id, T& value, T least, T most) {
  const float width = owner_caption(caption, 140);
  InkText ink;
  gui::number_field<T>(id, value, gui::Range<T>{least, most}, 1, {.width = width});
}

}  // namespace

void show_live_stream_section(config::ExperimentalConfig& e) {
  owner_text("These features are experimental. On Ubuntu/native builds, inline panel video requires ffmpeg (and "
             "yt-dlp for YouTube links).",
             {.wrap = true});
  gui::check_box("Embed a live stream in a panel", e.web_embed_enabled);
  draw_preset(e);
  {
    FieldMark mark("experimental.web_embed_url");
    const float width = owner_caption("Embed URL:", 780);
    InkText ink;
    // draw_preset has already run in this frame with the old address, so the preset is brought in
    // line with the edited one here.
    if (gui::text_field("##web_embed_url", e.web_embed_url, {.width = width, .kind = gui::FieldKind::latin})) {
      e.web_embed_preset = config::detect_from_url(e.web_embed_url);
    }
  }
  draw_kind(e);
  gui::check_box("Autoplay (best-effort)", e.web_embed_autoplay);
  gui::same_line_if_fits(240);
  gui::check_box("Muted (recommended)", e.web_embed_muted);
  draw_replace(e);
  gui::space(8);
  owner_text("Native inline video caps (Ubuntu/Linux):");
  cap<std::uint32_t>("FPS:", "##native_inline_fps", e.native_inline_fps, 1, 30);
  gui::same_line_if_fits(300);
  cap<std::uint32_t>("Max width:", "##native_inline_max_width", e.native_inline_max_width, 320, 1920);
  {
    // The key is one byte wide; the control edits a wider copy within the same bounds.
    std::uint32_t quality = e.native_inline_jpeg_quality;
    cap<std::uint32_t>("JPEG quality (q:v):", "##native_inline_jpeg_quality", quality, 2, 31);
    // Written back at every draw, edited or not. The bounds 2 to 31 lie well within one byte, so a
    // value inside them survives the cast unchanged.
    e.native_inline_jpeg_quality = static_cast<std::uint8_t>(quality);
  }
  gui::same_line_if_fits(300);
  cap<std::uint64_t>("Queue:", "##native_inline_queue", e.native_inline_queue, 1, 8);
  cap<std::uint64_t>("Repaint ms:", "##native_inline_repaint_ms", e.native_inline_repaint_ms, 16, 500);
  owner_text("Note: Linux ARM applies additional safety clamps to reduce long-run memory pressure.", {.wrap = true});
  owner_text("Tip: if audio doesn't play in a browser, tap/click once to allow audio.", {.wrap = true});
}

}  // namespace kavlon::owner
