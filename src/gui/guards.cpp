#include "gui/guards.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "gui/widget_record.h"
#include "text/visual.h"

namespace kavlon::gui {

namespace {

// A list shows this many rows at a time, a window's close button is this large (points).
constexpr int kListRows = 8;
constexpr float kCloseButtonSide = 44;

ImVec4 to_vec4(Color c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

}  // namespace

// --- Identity and style ---------------------------------------------------------------------

IdScope::IdScope(std::string_view name) {
  ImGui::PushID(name.data(), name.data() + name.size());
  if (Context* ctx = Context::current(); ctx != nullptr && ctx->recording()) {
    ctx->push_id_scope(std::string(name));
    named_ = true;
  }
}

IdScope::IdScope(int index) {
  ImGui::PushID(index);
  if (Context* ctx = Context::current(); ctx != nullptr && ctx->recording()) {
    ctx->push_id_scope(std::to_string(index));
    named_ = true;
  }
}

IdScope::~IdScope() {
  if (named_) {
    if (Context* ctx = Context::current()) ctx->pop_id_scope();
  }
  ImGui::PopID();
}

Style::~Style() {
  if (vars_ > 0) ImGui::PopStyleVar(vars_);
  if (colors_ > 0) ImGui::PopStyleColor(colors_);
}

Style& Style::color(ImGuiCol which, Color c) {
  ImGui::PushStyleColor(which, to_vec4(c));
  ++colors_;
  return *this;
}

Style& Style::var(ImGuiStyleVar which, float value) {
  ImGui::PushStyleVar(which, value);
  ++vars_;
  return *this;
}

Style& Style::var(ImGuiStyleVar which, Vec2 value) {
  ImGui::PushStyleVar(which, ImVec2(value.x, value.y));
  ++vars_;
  return *this;
}

FontScope::FontScope(std::string_view family, float size) {
  Context* ctx = Context::current();
  if (ctx == nullptr || !(size > 0)) return;
  const FontRef f = ctx->fonts().font(family, size);
  if (f.font == nullptr) return;
  // The toolkit sizes text by its font's bake size times its scale, read when a font is
  // pushed or popped; the scale goes back before the pop, so nested scopes over the same
  // bake each get their own size.
  font_ = f.font;
  saved_scale_ = font_->Scale;
  font_->Scale = size / font_->FontSize;
  ImGui::PushFont(font_);
  saved_ = ctx->control_font();
  ctx->set_control_font({std::string(family), size});
}

FontScope::~FontScope() {
  if (font_ == nullptr) return;
  if (Context* ctx = Context::current(); ctx != nullptr && saved_) ctx->set_control_font(*saved_);
  font_->Scale = saved_scale_;
  ImGui::PopFont();
}

Disabled::Disabled(bool disabled) { ImGui::BeginDisabled(disabled); }
Disabled::~Disabled() { ImGui::EndDisabled(); }

ItemWidth::ItemWidth(float width) { ImGui::PushItemWidth(width); }
ItemWidth::~ItemWidth() { ImGui::PopItemWidth(); }

TextWrap::TextWrap(float x) { ImGui::PushTextWrapPos(x); }
TextWrap::~TextWrap() { ImGui::PopTextWrapPos(); }

Indent::Indent(float points) : points_(points) { ImGui::Indent(points_); }
Indent::~Indent() { ImGui::Unindent(points_); }

Group::Group() { ImGui::BeginGroup(); }
Group::~Group() { ImGui::EndGroup(); }

// --- Windows and popups ---------------------------------------------------------------------

Window::Window(std::string_view title, const WindowSetup& options) {
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                           options.extra_flags;
  if (!options.collapsible) flags |= ImGuiWindowFlags_NoCollapse;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  if (options.place) {
    ImGui::SetNextWindowPos(ImVec2(options.place->min.x, options.place->min.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(options.place->width(), options.place->height()), ImGuiCond_Always);
  } else {
    const float width = std::min(options.size.x, display.x);
    if (options.size.y > 0) {
      ImGui::SetNextWindowSize(ImVec2(width, std::min(options.size.y, display.y)), ImGuiCond_Always);
    } else {
      // As tall as its contents, within the screen.
      ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, display.y));
      flags |= ImGuiWindowFlags_AlwaysAutoResize;
    }
    if (options.centered) {
      ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    } else {
      ImGui::SetNextWindowPos(ImVec2(options.at.x, options.at.y), ImGuiCond_Always);
    }
  }
  const std::string label = detail::toolkit_label(title);
  // The close button is as large as the title bar's frame padding makes it: a finger's size.
  std::optional<Style> bar;
  if (options.open != nullptr) {
    const float pad = std::max(ImGui::GetStyle().FramePadding.y, (kCloseButtonSide - ImGui::GetFontSize()) / 2);
    bar.emplace();
    bar->var(ImGuiStyleVar_FramePadding, Vec2{pad, pad});
  }
  shown_ = ImGui::Begin(label.c_str(), options.open, flags);
  if (options.open != nullptr) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const ImRect title_bar = w->TitleBarRect();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float side = ImGui::GetFontSize();
    const float left = title_bar.Max.x - 2 * style.FramePadding.x - side;
    const Rect close{{left, title_bar.Min.y},
                     {left + side + 2 * style.FramePadding.x, title_bar.Min.y + side + 2 * style.FramePadding.y}};
    const ImRect outer = w->OuterRectClipped;
    detail::ItemPlace place{w->GetID("#CLOSE"), close, Rect{{outer.Min.x, outer.Min.y}, {outer.Max.x, outer.Max.y}}};
    place.focusable = false;
    detail::record_item(WidgetItem::Kind::button, std::string(title) + "##close", "", place);
  }
  // The padding goes back for the contents: the toolkit checks only that a window ends with
  // no more pushed than it began with.
  bar.reset();
}

Window::~Window() { ImGui::End(); }

ScrollArea::ScrollArea(std::string_view id, const ScrollAreaOptions& options) {
  // The toolkit's scroll regions have a fixed height; the area keeps its contents' height
  // from the frame before, so it shrinks to fit short contents and scrolls long ones.
  const std::string label(id);
  height_key_ = ImGui::GetID((label + "#height").c_str());
  const float available = ImGui::GetContentRegionAvail().y;
  const float max_height = std::max(1.0f, options.max_height > 0 ? options.max_height : available);
  const float contents = ImGui::GetStateStorage()->GetFloat(height_key_, max_height);
  const float height = std::clamp(contents, 1.0f, max_height);
  const ImGuiWindowFlags flags = options.horizontal ? ImGuiWindowFlags_HorizontalScrollbar : 0;
  child_id_ = ImGui::GetID(label.c_str());
  shown_ = ImGui::BeginChild(child_id_, ImVec2(options.width, height), options.border, flags);
  id_ = std::string(id);
}

ScrollArea::~ScrollArea() {
  std::optional<float> contents;
  if (shown_) {
    const ImGuiWindow* w = ImGui::GetCurrentWindowRead();
    if (const Context* ctx = Context::current(); ctx != nullptr && ctx->covered_bottom() > 0) {
      // None where the area stays above the keyboard (its window made room for it).
      if (w->Pos.y + w->Size.y > ctx->display_size().y - ctx->covered_bottom()) {
        ImGui::Dummy(ImVec2(0, ctx->covered_bottom()));
      }
    }
    contents = w->DC.CursorMaxPos.y - w->Pos.y + w->Scroll.y + w->WindowPadding.y;
  }
  ImGui::EndChild();
  if (contents) ImGui::GetStateStorage()->SetFloat(height_key_, *contents);
  // The toolkit gives an area it cannot navigate into no item id: record it under its own.
  detail::record_item(WidgetItem::Kind::scroll_area, id_, "", {child_id_, detail::last_item().rect});
}

Popup::Popup(std::string_view id) {
  const std::string label = detail::toolkit_label(id);
  open_ = ImGui::BeginPopup(label.c_str());
}

Popup::~Popup() {
  if (open_) ImGui::EndPopup();
}

Modal::Modal(std::string_view title, bool* open, Vec2 size) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const bool sized = size.x > 0 && size.y > 0;
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (sized) ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Always);
  const std::string label = detail::toolkit_label(title);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 (sized ? ImGuiWindowFlags_NoResize : ImGuiWindowFlags_AlwaysAutoResize);
  open_ = ImGui::BeginPopupModal(label.c_str(), open, flags);
}

Modal::~Modal() {
  if (open_) ImGui::EndPopup();
}

void open_popup(std::string_view id) { ImGui::OpenPopup(detail::toolkit_label(id).c_str()); }

void close_current_popup() { ImGui::CloseCurrentPopup(); }

Tooltip::Tooltip() { ImGui::BeginTooltip(); }
Tooltip::~Tooltip() { ImGui::EndTooltip(); }

// --- Combo boxes, tabs, tables --------------------------------------------------------------

Combo::Combo(std::string_view label, std::string_view preview, int entries, ListRoom room) {
  // Once open, the combo box's list is the toolkit's last item: take the box's place first.
  detail::TouchPadding padding;
  const std::string shown = detail::toolkit_label(label);
  const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
  const ImVec2 at = window->DC.CursorPos;
  const detail::ItemPlace place{ImGui::GetID(shown.c_str()),
                                {{at.x, at.y}, {at.x + ImGui::CalcItemWidth(), at.y + ImGui::GetFrameHeight()}}};
  const std::string preview_shown = text::visual(preview);
  detail::record_item(WidgetItem::Kind::combo, label, std::string(preview), place);
  // The toolkit sizes its lists for rows of text; ours are as tall as a control (choice()).
  const ImGuiStyle& style = ImGui::GetStyle();
  const Context* ctx = Context::current();
  const float row = std::max(ctx != nullptr ? ctx->control_min_height() : 0.0f, ImGui::GetFontSize()) +
                    style.ItemSpacing.y;
  const auto height_of = [&](int rows) {
    return static_cast<float>(rows) * row - style.ItemSpacing.y + 2 * style.WindowPadding.y;
  };
  const int rows = std::clamp(entries, 1, kListRows);
  float height = height_of(rows);
  std::optional<float> list_bottom;  // set when the list is to go above its box
  if (room == ListRoom::above_area_bottom) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float covered = ctx != nullptr ? ctx->covered_bottom() : 0;
    const float bottom = std::min(window->InnerClipRect.Max.y, display.y - covered - style.DisplaySafeAreaPadding.y);
    const float top = std::max(window->RootWindow->InnerRect.Min.y, style.DisplaySafeAreaPadding.y);
    const auto fitting = [&](float space) {
      const float n = std::floor((space - 2 * style.WindowPadding.y + style.ItemSpacing.y) / row);
      return std::clamp(static_cast<int>(n), 0, rows);
    };
    const int below = fitting(bottom - place.rect.max.y);
    const int above = fitting(place.rect.min.y - top);
    if (below >= rows || below >= above) {
      height = height_of(std::max(below, 1));
    } else {
      height = height_of(above);
      list_bottom = bottom;
    }
  }
  // As tall as its rows up to that: a short list left taller would cover its own box, and a
  // second press on the box would land in the list instead of closing it.
  ImGui::SetNextWindowSizeConstraints(ImVec2(ImGui::CalcItemWidth(), 0), ImVec2(FLT_MAX, height));
  if (!list_bottom) {
    open_ = ImGui::BeginCombo(shown.c_str(), preview_shown.c_str());
    return;
  }
  // The toolkit opens a list below its box wherever it fits on the screen, and places it itself
  // (over any position asked for): for the moment it places it, the screen ends where the list
  // must, so below does not fit and above, where it does, is taken.
  ImGuiViewport* screen = ImGui::GetMainViewport();
  const ImVec2 whole = screen->Size;
  screen->Size.y = std::min(whole.y, *list_bottom + style.DisplaySafeAreaPadding.y - screen->Pos.y);
  open_ = ImGui::BeginCombo(shown.c_str(), preview_shown.c_str());
  screen->Size = whole;
}

Combo::~Combo() {
  if (open_) ImGui::EndCombo();
}

TabBar::TabBar(std::string_view id) {
  const std::string label(id);
  detail::TouchPadding padding;  // tabs as tall as any other control
  open_ = ImGui::BeginTabBar(label.c_str());
}

TabBar::~TabBar() {
  if (open_) ImGui::EndTabBar();
}

TabItem::TabItem(std::string_view label) {
  detail::TouchPadding padding;
  const std::string shown = detail::toolkit_label(label);
  open_ = ImGui::BeginTabItem(shown.c_str());
  detail::record_last_item(WidgetItem::Kind::tab, label, open_ ? "on" : "off");
}

TabItem::~TabItem() {
  if (open_) ImGui::EndTabItem();
}

Table::Table(std::string_view id, int columns, const TableOptions& options) {
  ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit;
  if (options.striped) flags |= ImGuiTableFlags_RowBg;
  if (options.borders) flags |= ImGuiTableFlags_Borders;
  const std::string label(id);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(options.cell_padding.x, options.cell_padding.y));
  open_ = columns > 0 && ImGui::BeginTable(label.c_str(), columns, flags, ImVec2(options.width, 0));
  ImGui::PopStyleVar();
}

Table::~Table() {
  if (open_) ImGui::EndTable();
}

}  // namespace kavlon::gui
