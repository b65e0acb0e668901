/*
 * Carries what the control functions draw to the current Context. A label is split at its "##"
 * and, if its visible part holds Hebrew, reordered for the toolkit. Once a control is drawn,
 * last_item() can read its place back, and record_item() hands the place on for revealing,
 * presses, keyboard focus and the record. TouchPadding changes the style around that drawing.
 */
#include "gui/widget_record.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "text/unicode.h"
#include "text/visual.h"

namespace kavlon::gui::detail {

namespace {
Rect to_rect(const ImRect& r) { return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}}; }
}  // namespace

std::string_view visible_part(std::string_view given) { return given.substr(0, given.find("##")); }

std::string_view id_name(std::string_view given) {
  const std::size_t at = given.find("##");
  if (at == std::string_view::npos) return given;
  std::string_view rest = given.substr(at + 2);
  // "Save##x" and "Save###x" both give "x": the search stops at the first two marks, so a third is
  // still in front here.
  if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
  return rest;
}

std::string toolkit_label(std::string_view given) {
  const std::size_t at = given.find("##");
  const std::string_view shown = given.substr(0, at);
  if (!text::contains_hebrew(shown)) return std::string(given);
  std::string out = text::visual(shown);
  if (at != std::string_view::npos) {
    out += given.substr(at);
  } else {
    // ImGui takes the id from "###" on, so the logical text placed there keeps the id independent
    // of the reordered text shown.
    out += "###";
    out += given;
  }
  return out;
}

ItemPlace last_item() {
  const ImGuiLastItemData& last = ImGui::GetCurrentContext()->LastItemData;
  return {last.ID, to_rect(last.NavRect), std::nullopt};
}

void record_item(WidgetItem::Kind kind, std::string_view given_label, std::string value, const ItemPlace& place,
                 bool enabled, FieldKind field) {
  Context* ctx = Context::current();
  if (ctx == nullptr) return;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* window = g.CurrentWindow;
  const ImRect rect(place.rect.min.x, place.rect.min.y, place.rect.max.x, place.rect.max.y);
  if (ctx->reveal_target() != 0 && ctx->reveal_target() == place.id) {
    // Also scrolls every enclosing scroll area, outward to the window.
    ImGui::ScrollToRect(window, rect, ImGuiScrollFlags_KeepVisibleCenterY);
  }
  const bool enabled_now = enabled && (g.CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
  const Rect visible = place.rect.intersected(place.clip.value_or(to_rect(window->ClipRect)));
  if (kind != WidgetItem::Kind::scroll_area) ctx->note_press_target(place.id, given_label, visible, window);
  if (place.focusable && enabled_now && kind != WidgetItem::Kind::scroll_area) {
    const bool takes_typing = kind == WidgetItem::Kind::text_field || kind == WidgetItem::Kind::text_area ||
                              kind == WidgetItem::Kind::number;
    ctx->note_control(place.id, window, place.rect, takes_typing,
                      kind == WidgetItem::Kind::number ? FieldKind::digits : field);
  }
  // Reveal, press target and focus order are handled above whether or not the Context records; the
  // rest only fills the record.
  if (!ctx->recording()) return;
  WidgetItem w;
  w.kind = kind;
  w.label = std::string(visible_part(given_label));
  w.id = std::string(given_label);
  w.scope = ctx->id_scope();
  w.window = window->Name;
  w.rect = place.rect;
  w.visible = visible;
  w.enabled = enabled_now;
  // NavId is 0 when nothing has the focus, so a control without an id has to be ruled out first.
  w.focused = place.id != 0 && place.id == g.NavId && !g.NavDisableHighlight;
  w.in_popup = (window->RootWindow->Flags & ImGuiWindowFlags_Popup) != 0;
  w.value = std::move(value);
  w.imgui_id = place.id;
  ctx->record().widgets.push_back(std::move(w));
}

TouchPadding::TouchPadding() {
  const Context* ctx = Context::current();
  if (ctx == nullptr || ctx->control_min_height() <= 0) return;
  ImGuiStyle& style = ImGui::GetStyle();
  // ImGui's frame height is the font size plus twice this padding: 44 points with a 20 point font
  // need 12 above and below.
  const float needed = (ctx->control_min_height() - ImGui::GetFontSize()) / 2;
  if (needed <= style.FramePadding.y) return;
  // Set only when the padding grows, so a nested TouchPadding that finds enough already restores
  // nothing.
  saved_ = style.FramePadding.y;
  style.FramePadding.y = needed;
}

TouchPadding::~TouchPadding() {
  if (saved_) ImGui::GetStyle().FramePadding.y = *saved_;
}

}  // namespace kavlon::gui::detail
