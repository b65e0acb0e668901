#include "gui/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "base/white_space.h"
#include "gui/focus.h"
#include "gui/layout.h"
#include "gui/paint.h"
#include "gui/widget_record.h"
#include "text/unicode.h"
#include "text/visual.h"

namespace kavlon::gui {

namespace {

using detail::record_item;
using detail::record_last_item;

// Counted for control_changes: each report of a control that the owner changed something.
thread_local std::uint64_t g_control_changes = 0;

bool counted(bool changed) {
  if (changed) ++g_control_changes;
  return changed;
}
using detail::id_name;
using detail::toolkit_label;
using detail::TouchPadding;

// A confirm_button stays armed this long, in seconds.
constexpr double kArmedSeconds = 4;
// A number's box is never narrower than this, in points.
constexpr float kLeastNumberBox = 56;

using detail::visible_part;

// Height in points of a control at least `min` tall, as TouchPadding makes it.
float control_height(float min = 0) {
  const Context* ctx = Context::current();
  const float touch = ctx != nullptr ? ctx->control_min_height() : 0;
  return std::max({min, touch, ImGui::GetFrameHeight()});
}

Color to_color(ImVec4 v) {
  auto channel = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  return {channel(v.x), channel(v.y), channel(v.z), channel(v.w)};
}

// A style colour as the toolkit would draw it now (dimmed inside a Disabled scope).
Color style_color(ImGuiCol which) {
  ImVec4 v = ImGui::GetStyleColorVec4(which);
  v.w *= ImGui::GetStyle().Alpha;
  return to_color(v);
}

// The family and size controls draw their text with now.
TextStyle control_text(const Context& ctx, Color color) {
  const Context::ControlFont& font = ctx.control_font();
  TextStyle s;
  s.family = font.family;
  s.size = font.size > 0 ? font.size : ImGui::GetFontSize();
  s.color = color;
  return s;
}

MeasureFn measurer(const Context& ctx, const TextStyle& style) {
  return [&ctx, family = std::string(style.family), size = style.size](std::string_view t) {
    return ctx.fonts().measure(family, size, t).x;
  };
}

// The lines label() draws, wrapped at `width` points (FLT_MAX: at line feeds only).
TextBlock label_block(const Context& ctx, const TextStyle& style, std::string_view text, float width) {
  return layout_text(text, width, Align::left, style.size, measurer(ctx, style), &text::visual_lines);
}

// A painting cell over `rect` in the current window, clipped as the window clips.
Ui window_ui(Context& ctx, Rect rect) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const Rect clip{{w->ClipRect.Min.x, w->ClipRect.Min.y}, {w->ClipRect.Max.x, w->ClipRect.Max.y}};
  return Ui(ctx, w->DrawList, rect, clip, w->Name);
}

// Under a field whose text holds Hebrew: the text in reading order, in a box coloured like the
// field, so the owner can read what the toolkit shows in typing order. A text taller than
// `max_height` points (0: no limit) scrolls inside a box that tall, so a long text (a pasted
// setup) leaves the controls under its field in reach.
void draw_reading_order(const std::string& value, Rect field, float max_height = 0) {
  if (!text::contains_hebrew(value)) return;
  Context* ctx = Context::current();
  if (ctx == nullptr || !ctx->fonts().built()) return;
  const TextStyle style = control_text(*ctx, style_color(ImGuiCol_Text));
  const ImVec2 pad = ImGui::GetStyle().FramePadding;
  const auto lay_out = [&](float width) {
    TextBlock block = layout_text(value, std::max(1.0f, width - 2 * pad.x), Align::right, style.size,
                                  measurer(*ctx, style), &text::visual_lines);
    // Lines read as they are written: right to left ones from the right edge, others from the left.
    for (TextLine& line : block.lines) {
      if (!text::contains_hebrew(line.text)) line.x = 0;
    }
    return block;
  };
  TextBlock block = lay_out(field.width());
  const Color fill = style_color(ImGuiCol_FrameBg);
  const float rounding = ImGui::GetStyle().FrameRounding;
  if (max_height <= 0 || block.height + 2 * pad.y <= max_height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Rect box{{field.min.x, at.y}, {field.max.x, at.y + block.height + 2 * pad.y}};
    ImGui::Dummy(ImVec2(box.width(), box.height()));
    const Ui ui = window_ui(*ctx, box);
    ui.fill(box, fill, rounding);
    ui.text_block({box.min.x + pad.x, box.min.y + pad.y}, block, style);
    return;
  }
  // The lines leave room for the scroll bar.
  block = lay_out(field.width() - ImGui::GetStyle().ScrollbarSize);
  ScrollArea area("reading_order", {.width = field.width(), .max_height = max_height});
  if (!area) return;
  const ImGuiWindow* w = ImGui::GetCurrentWindowRead();
  const Rect shown{{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}};
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(1, block.height + 2 * pad.y));
  const Ui ui = window_ui(*ctx, shown);
  ui.fill(shown, fill, rounding);
  ui.text_block({at.x + pad.x, at.y + pad.y}, block, style);
}

bool draw_button(std::string_view label, const ButtonLook& look, std::optional<bool> selected) {
  bool pressed = false;
  {
    TouchPadding padding;
    Style style;
    if (look.fill) style.color(ImGuiCol_Button, *look.fill);
    if (look.hover_fill) style.color(ImGuiCol_ButtonHovered, *look.hover_fill);
    if (look.pressed_fill) style.color(ImGuiCol_ButtonActive, *look.pressed_fill);
    if (look.text) style.color(ImGuiCol_Text, *look.text);
    if (look.border) style.color(ImGuiCol_Border, *look.border);
    const float border = look.border_width >= 0 ? look.border_width : (look.border ? 1.0f : -1.0f);
    if (border >= 0) style.var(ImGuiStyleVar_FrameBorderSize, border);
    Disabled disabled(!look.enabled);
    const std::string shown = toolkit_label(label);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 text = ImGui::CalcTextSize(shown.c_str(), nullptr, true);
    const float height = std::max(look.min_size.y, text.y + 2 * pad.y);
    // Never narrower than tall: a one-letter button is still a finger's width.
    const ImVec2 size(std::max({look.min_size.x, text.x + 2 * pad.x, height}), height);
    pressed = ImGui::Button(shown.c_str(), size);
    record_last_item(WidgetItem::Kind::button, label, selected ? (*selected ? "on" : "off") : "", look.enabled);
  }
  tooltip(look.tooltip);
  return counted(pressed && look.enabled);
}

template <class Choices>
bool draw_combo(std::string_view label, int& index, const Choices& choices, float width) {
  const int count = static_cast<int>(choices.size());
  const std::string_view preview = index >= 0 && index < count ? std::string_view(choices[index]) : std::string_view();
  if (width != 0) ImGui::SetNextItemWidth(width);
  bool changed = false;
  if (Combo box(label, preview, count); box) {
    for (int i = 0; i < count; ++i) {
      IdScope row(i);
      if (choice(choices[i], i == index) && i != index) {
        index = i;
        changed = true;
      }
    }
  }
  return changed;
}

// --- Numbers --------------------------------------------------------------------------------

template <class T>
constexpr ImGuiDataType data_type() {
  if constexpr (std::is_same_v<T, std::int32_t>) return ImGuiDataType_S32;
  if constexpr (std::is_same_v<T, std::uint32_t>) return ImGuiDataType_U32;
  if constexpr (std::is_same_v<T, std::int64_t>) return ImGuiDataType_S64;
  if constexpr (std::is_same_v<T, std::uint64_t>) return ImGuiDataType_U64;
  if constexpr (std::is_same_v<T, float>) return ImGuiDataType_Float;
  if constexpr (std::is_same_v<T, double>) return ImGuiDataType_Double;
}

// The toolkit's printf format for a value of `type`: built here, so the conversion always
// matches the value's type whatever the caller asks for.
std::string printf_format(ImGuiDataType type, const NumberFormat& f) {
  std::string out = "%";
  switch (type) {
    case ImGuiDataType_Float:
    case ImGuiDataType_Double: out += "." + std::to_string(std::clamp(f.decimals, 0, 12)) + "f"; break;
    default:
      if (f.min_digits > 0) out += "0" + std::to_string(std::min(f.min_digits, 20));
      if (type == ImGuiDataType_S32) out += "d";
      if (type == ImGuiDataType_U32) out += "u";
      if (type == ImGuiDataType_S64) out += "lld";
      if (type == ImGuiDataType_U64) out += "llu";
      break;
  }
  for (char c : f.suffix) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// The value one step away, saturating at the type's ends; floating values land on whole steps.
template <class T>
T stepped(T value, T step, int direction) {
  if constexpr (std::is_floating_point_v<T>) {
    const T next = value + static_cast<T>(direction) * step;
    return step > 0 ? std::round(next / step) * step : next;
  } else {
    T next{};
    const bool over = direction > 0 ? __builtin_add_overflow(value, step, &next) : __builtin_sub_overflow(value, step, &next);
    if (over) return direction > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
    return next;
  }
}

enum class NumberKind { field, slider };

// The number typed into a box as the owner reads it: without blanks around it and without
// the box's suffix.
std::string_view typed_number(std::string_view text, std::string_view suffix) {
  text = trim_white_space(text);
  if (const std::string_view unit = trim_white_space(suffix); !unit.empty() && text.ends_with(unit)) {
    text = trim_white_space(text.substr(0, text.size() - unit.size()));
  }
  return text;
}

// `text` read as one plain decimal number; none for anything else ("", "-", "1-2").
std::optional<long double> parse_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string plain(text);
  char* end = nullptr;
  const long double n = std::strtold(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size() || std::isnan(n)) return std::nullopt;
  return n;
}

// A value as a box's note names it: whole numbers as they are, others without trailing zeros.
template <class T>
std::string note_number(T v, int decimals) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), static_cast<double>(v));
    std::string out(buf);
    if (out.find('.') != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    return out == "-0" ? "0" : out;
  }
}

template <class T>
struct Kept {
  T value{};
  std::string note;  // empty: kept as typed
};

// What a box keeps of the number `n` the owner typed (`typed`, as typed): the nearest value in
// its range (the type's own range when it has none), whole for whole-number types, and, when
// that is not `n`, the words that say so.
template <class T>
Kept<T> keep_typed(long double n, std::string_view typed, const Range<T>* range, const NumberFormat& format) {
  const T lo = range != nullptr ? range->min : std::numeric_limits<T>::lowest();
  const T hi = range != nullptr ? range->max : std::numeric_limits<T>::max();
  const auto changed = [&](const std::string& why, T to) {
    return Kept<T>{to, why + std::string(typed) + " was changed to " + note_number(to, format.decimals) + "."};
  };
  if (n > static_cast<long double>(hi)) return changed(note_number(hi, format.decimals) + " is the most: ", hi);
  if (n < static_cast<long double>(lo)) return changed(note_number(lo, format.decimals) + " is the least: ", lo);
  if constexpr (std::is_integral_v<T>) {
    const long double whole = std::round(n);
    if (whole != n) return changed("Whole numbers only: ", static_cast<T>(whole));
  }
  return {static_cast<T>(n), {}};
}

// Under a number box: what it changed, in a band coloured like the box, at least `least`
// points wide and as wide as the words up to `most`, wrapped within that. Never wider than the
// number's own column (its buttons, box and label), so what stands beside it on its line stays
// where it was when the note comes or goes.
void draw_number_note(const std::string& text, float least, float most) {
  Context* ctx = Context::current();
  if (ctx == nullptr || !ctx->fonts().built()) return;
  const TextStyle style = control_text(*ctx, style_color(ImGuiCol_Text));
  const Vec2 pad{ImGui::GetStyle().FramePadding.x, 4};
  const float words = std::ceil(ctx->fonts().measure(style.family, style.size, text).x) + 2 * pad.x + 1;
  const float band = std::max(least, std::min(words, most));
  const TextBlock block = label_block(*ctx, style, text, std::max(1.0f, band - 2 * pad.x));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Rect box{{at.x, at.y}, {at.x + band, at.y + block.height + 2 * pad.y}};
  ImGui::Dummy(ImVec2(box.width(), box.height()));
  const Ui ui = window_ui(*ctx, box);
  ui.fill(box, style_color(ImGuiCol_FrameBg), ImGui::GetStyle().FrameRounding);
  ui.text_block({box.min.x + pad.x, box.min.y + pad.y}, block, style);
}

// A number box: the owner's typing, kept within `range` (the type's own without one). While it
// is typed into, each number typed is taken at once; when the typing ends, what was changed of
// the last one typed is said under the box. True in a frame the value changed.
template <class T>
bool number_box(T& value, const Range<T>* range, const std::string& fmt, const NumberFormat& format) {
  Context* ctx = Context::current();
  const ImGuiID id = ImGui::GetID("##value");
  char text[64];
  ImGui::DataTypeFormatString(text, sizeof text, data_type<T>(), &value, fmt.c_str());
  // One tap starts the typing; the whole number is selected, so digits replace it.
  const bool edited = ImGui::InputText("##value", text, sizeof text,
                                       ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
  bool changed = false;
  if (edited) {
    if (const std::optional<long double> n = parse_number(typed_number(text, format.suffix))) {
      const T kept = keep_typed<T>(*n, "", range, format).value;
      changed = kept != value;
      value = kept;
    }
  }
  if (ctx == nullptr) return changed;
  Context::NumberBoxes& boxes = ctx->number_boxes();
  if (ImGui::IsItemActivated()) {
    boxes.typing = id;
    boxes.typed.clear();
    boxes.notes.erase(id);
  }
  if (edited && boxes.typing == id) boxes.typed = text;
  if (ImGui::IsItemDeactivated() && boxes.typing == id) {
    const std::string typed = std::exchange(boxes.typed, {});
    boxes.typing = 0;
    const std::string_view number = typed_number(typed, format.suffix);
    std::string note;
    if (const std::optional<long double> n = parse_number(number)) {
      note = keep_typed<T>(*n, number, range, format).note;
    } else if (!number.empty()) {
      // "1-2": the box goes back to its value.
      note = "Not a number: " + std::string(number) + " was changed to " + note_number(value, format.decimals) + ".";
    }
    if (!note.empty()) {
      ImGui::DataTypeFormatString(text, sizeof text, data_type<T>(), &value, fmt.c_str());
      boxes.notes[id] = {std::move(note), text};
    }
  }
  return changed;
}

// [-] box-or-slider [+] label, as one item of the line layout. `pulled_from`: the stored value
// before it was pulled into the range, for the box's note.
template <class T>
bool draw_number(NumberKind kind, std::string_view label, T& value, const Range<T>* range, T step,
                 const NumberFormat& format, const T* pulled_from = nullptr) {
  const ImGuiDataType type = data_type<T>();
  const std::string fmt = printf_format(type, format);
  Group group;
  IdScope scope(id_name(label));
  TouchPadding padding;
  const float left = ImGui::GetCursorScreenPos().x;
  const float side = control_height();
  const float inner = ImGui::GetStyle().ItemInnerSpacing.x;
  const bool at_min = range != nullptr && !(range->min < value);
  const bool at_max = range != nullptr && !(value < range->max);
  bool changed = false;
  // A stepper at the end of the range fades less than other disabled controls, so its sign
  // still reads (4.5:1 or more on the owner's light and dark fills).
  Style ends;
  ends.var(ImGuiStyleVar_DisabledAlpha, 0.8f);
  if (button("-###step_down", {.min_size = {side, side}, .enabled = !at_min})) {
    value = stepped(value, step, -1);
    changed = true;
  }
  same_line(inner);
  // The box gives way to the buttons where the line is short.
  const float room = ImGui::GetContentRegionAvail().x - side - inner;
  const float box = format.width > 0 ? std::min(format.width, std::max(room, kLeastNumberBox)) : format.width;
  if (box != 0) ImGui::SetNextItemWidth(box);
  if (kind == NumberKind::slider) {
    // A tap sets it where the finger lands (a swipe never reaches it, gui/touch_scroll.h).
    changed |= ImGui::SliderScalar("##value", type, &value, &range->min, &range->max, fmt.c_str(),
                                   ImGuiSliderFlags_AlwaysClamp);
  } else {
    changed |= number_box(value, range, fmt, format);
  }
  const ImGuiID box_id = ImGui::GetItemID();
  char shown_value[64];
  ImGui::DataTypeFormatString(shown_value, sizeof shown_value, type, &value, fmt.c_str());
  record_last_item(kind == NumberKind::slider ? WidgetItem::Kind::slider : WidgetItem::Kind::number, label,
                   shown_value);
  same_line(inner);
  if (button("+###step_up", {.min_size = {side, side}, .enabled = !at_max})) {
    value = stepped(value, step, +1);
    changed = true;
  }
  const float controls_width = ImGui::GetItemRectMax().x - left;
  float column_width = controls_width;
  if (const std::string_view text = visible_part(label); !text.empty()) {
    same_line(inner);
    gui::label(text, {.beside_controls = true});
    column_width = std::max(column_width, ImGui::GetItemRectMax().x - left);
  }
  if (Context* ctx = Context::current(); ctx != nullptr && kind == NumberKind::field) {
    auto& notes = ctx->number_boxes().notes;
    if (pulled_from != nullptr) {
      Kept<T> kept = keep_typed<T>(static_cast<long double>(*pulled_from), note_number(*pulled_from, format.decimals),
                                   range, format);
      if (!kept.note.empty()) notes[box_id] = {std::move(kept.note), shown_value};
    }
    if (const auto note = notes.find(box_id); note != notes.end()) {
      // Said while the box still shows what it changed to.
      if (note->second.value == shown_value) {
        draw_number_note(note->second.text, controls_width, column_width);
      } else {
        notes.erase(note);
      }
    }
  }
  return changed;
}

// Pulls `value` into the range; true when that changed it. A range whose ends are the wrong
// way round is the caller's mistake and changes nothing.
template <class T>
bool pull_into(T& value, const Range<T>& range) {
  if (!(range.min <= range.max)) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(value)) {
      value = range.min;
      return true;
    }
  }
  const T before = value;
  value = std::clamp(value, range.min, range.max);
  return value != before;
}

}  // namespace

// --- Sizes ----------------------------------------------------------------------------------

Controls::Controls(const ControlMetrics& metrics) : font_(metrics.family, metrics.text_size) {
  const float pad_y = std::max(3.0f, (metrics.min_height - metrics.text_size) / 2);
  style_.var(ImGuiStyleVar_FramePadding, Vec2{std::round(metrics.text_size * 0.6f), pad_y})
      .var(ImGuiStyleVar_ItemSpacing, metrics.spacing)
      .var(ImGuiStyleVar_ItemInnerSpacing, Vec2{metrics.spacing.x * 0.6f, metrics.spacing.y * 0.6f})
      .var(ImGuiStyleVar_GrabMinSize, std::max(12.0f, metrics.min_height * 0.6f))
      .var(ImGuiStyleVar_ScrollbarSize, std::max(14.0f, metrics.min_height * 0.6f));
  if (Context* ctx = Context::current()) {
    saved_min_height_ = ctx->control_min_height();
    ctx->set_control_min_height(metrics.min_height);
  }
}

Controls::~Controls() {
  if (Context* ctx = Context::current()) ctx->set_control_min_height(saved_min_height_);
}

// --- Buttons --------------------------------------------------------------------------------

bool button(std::string_view label, const ButtonLook& look) { return draw_button(label, look, std::nullopt); }

void note_new_view() {
  if (Context* ctx = Context::current()) ctx->note_new_view();
}

bool toggle_button(std::string_view label, bool selected, const ButtonLook& look) {
  return draw_button(label, look, selected);
}

float button_width(std::string_view label, const ButtonLook& look) {
  const std::string shown = toolkit_label(label);
  const float text = ImGui::CalcTextSize(shown.c_str(), nullptr, true).x;
  return std::max({look.min_size.x, text + 2 * ImGui::GetStyle().FramePadding.x, control_height(look.min_size.y)});
}

bool confirm_button(std::string_view label, std::string_view confirm_label, const ButtonLook& look,
                    const ButtonLook& armed_look) {
  Context* ctx = Context::current();
  const std::string key = "###" + std::string(label);
  const ImGuiID id = ImGui::GetID(key.c_str());
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  bool armed = ctx != nullptr && ctx->armed_button().id == id;
  if (armed && (ImGui::GetTime() - ctx->armed_button().since > kArmedSeconds || (g.ActiveId != 0 && g.ActiveId != id))) {
    ctx->armed_button() = {};
    armed = false;
  }
  ButtonLook shown = look;
  if (armed) {
    if (armed_look.fill) shown.fill = armed_look.fill;
    if (armed_look.hover_fill) shown.hover_fill = armed_look.hover_fill;
    if (armed_look.pressed_fill) shown.pressed_fill = armed_look.pressed_fill;
    if (armed_look.text) shown.text = armed_look.text;
    if (armed_look.border) shown.border = armed_look.border;
    if (armed_look.border_width >= 0) shown.border_width = armed_look.border_width;
  }
  // As wide armed as not, so nothing beside it moves.
  shown.min_size.x = std::max({look.min_size.x, button_width(label, look), button_width(confirm_label, look)});
  const std::string text = std::string(armed ? confirm_label : visible_part(label)) + key;
  if (!draw_button(text, shown, std::nullopt)) return false;
  if (ctx == nullptr) return true;
  if (armed) {
    ctx->armed_button() = {};
    // What it removes takes it along: the focus goes on to what came after it.
    ctx->focus_moves_on_if_gone(id);
    return true;
  }
  ctx->armed_button() = {id, ImGui::GetTime()};
  return false;
}

bool page_bar(std::string_view id, std::span<const std::string_view> labels, int& page, const PageBarLook& look) {
  IdScope scope(id);
  bool changed = false;
  for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
    const bool selected = i == page;
    const ButtonLook& l = selected ? look.selected : look.page;
    if (i > 0) same_line_if_fits(button_width(labels[i], l));
    if (toggle_button(labels[i], selected, l) && !selected) {
      page = i;
      changed = true;
    }
  }
  return changed;
}

// --- Text -----------------------------------------------------------------------------------

bool text_field(std::string_view label, std::string& value, const FieldOptions& options) {
  Group group;  // the field and its reading-order line are one item for the line layout
  bool changed = false;
  Rect frame;
  {
    TouchPadding padding;
    if (options.width != 0) ImGui::SetNextItemWidth(options.width);
    const std::string shown = toolkit_label(label);
    const std::string hint = text::visual(options.hint);
    changed = ImGui::InputTextWithHint(shown.c_str(), hint.c_str(), &value);
    const detail::ItemPlace place = detail::last_item();
    record_item(WidgetItem::Kind::text_field, label, value, place, true, options.kind);
    frame = place.rect;
  }
  draw_reading_order(value, frame);
  return counted(changed);
}

bool text_area(std::string_view label, std::string& value, int rows, const FieldOptions& options) {
  Group group;
  bool changed = false;
  Rect frame;
  float rows_height = 0;
  {
    TouchPadding padding;
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float available = ImGui::GetContentRegionAvail().x;
    const float width = options.width > 0 ? options.width : std::max(1.0f, available + options.width);
    const float height = static_cast<float>(std::max(rows, 1)) * ImGui::GetTextLineHeight() + 2 * pad.y;
    const std::string shown = toolkit_label(label);
    // The toolkit's multi-line field ends as a group: take its place before drawing it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const detail::ItemPlace place{ImGui::GetID(shown.c_str()), {{at.x, at.y}, {at.x + width, at.y + height}}};
    changed = ImGui::InputTextMultiline(shown.c_str(), &value, ImVec2(width, height));
    record_item(WidgetItem::Kind::text_area, label, value, place, true, options.kind);
    frame = place.rect;
    rows_height = height;
    Context* ctx = Context::current();
    if (value.empty() && !options.hint.empty() && ImGui::GetActiveID() != place.id && ctx != nullptr) {
      // The field is a child window, painted after this one: the hint goes into its paint, or
      // the field's fill would cover it. The toolkit names the child "{window}/{label}_{id}".
      ImGuiWindow* window = ImGui::GetCurrentWindow();
      char name[256];
      ImFormatString(name, sizeof name, "%s/%s_%08X", window->Name, shown.c_str(), place.id);
      if (ImGuiWindow* field = ImGui::FindWindowByName(name); field != nullptr && field->Active) {
        const ImRect& inner = field->InnerClipRect;
        const Rect clip{{inner.Min.x, inner.Min.y}, {inner.Max.x, inner.Max.y}};
        const TextStyle style = control_text(*ctx, style_color(ImGuiCol_TextDisabled));
        Ui(*ctx, field->DrawList, frame, clip, field->Name)
            .text({frame.min.x + pad.x, frame.min.y + pad.y}, text::visual(options.hint), style);
      }
    }
  }
  // No taller than the field: scrolled like the field's own text.
  IdScope id(id_name(label));
  draw_reading_order(value, frame, rows_height);
  return counted(changed);
}

void label(std::string_view text, const LabelLook& look) {
  Context* ctx = Context::current();
  if (ctx == nullptr || !ctx->fonts().built()) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return;
  }
  const TextStyle style = control_text(*ctx, look.color.value_or(style_color(ImGuiCol_Text)));
  const float width = look.wrap ? std::max(1.0f, ImGui::GetContentRegionAvail().x) : FLT_MAX;
  const TextBlock block = label_block(*ctx, style, text, width);
  float block_width = 0;
  for (const TextLine& l : block.lines) block_width = std::max(block_width, l.x + l.width);
  // Placed as the toolkit places its own text: level with a control's text on the same line.
  if (look.beside_controls) {
    TouchPadding padding;
    ImGui::AlignTextToFramePadding();
  }
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 at(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  const ImVec2 size(block_width, std::max(block.height, style.size));
  ImGui::ItemSize(size, 0.0f);
  // Scrolled out of view it is still recorded, so tests find it.
  if (!ImGui::ItemAdd(ImRect(at, ImVec2(at.x + size.x, at.y + size.y)), 0) && !ctx->recording()) return;
  const Rect box{{at.x, at.y}, {at.x + size.x, at.y + size.y}};
  window_ui(*ctx, box).text_block(box.min, block, style);
}

float label_width(std::string_view text) {
  const Context* ctx = Context::current();
  if (ctx == nullptr || !ctx->fonts().built()) return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
  const TextStyle style = control_text(*ctx, Color{});
  const LineTransform transform = text::contains_hebrew(text) ? &text::visual : nullptr;
  return ctx->fonts().measure(style.family, style.size, transform != nullptr ? transform(text) : std::string(text)).x;
}

float wrapped_label_height(std::string_view text, float width) {
  const Context* ctx = Context::current();
  if (ctx == nullptr || !ctx->fonts().built()) return ImGui::CalcTextSize(text.data(), text.data() + text.size()).y;
  const TextStyle style = control_text(*ctx, Color{});
  return std::max(label_block(*ctx, style, text, std::max(1.0f, width)).height, style.size);
}

void tooltip(std::string_view text) {
  if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavDisableMouseHover && !g.NavDisableHighlight && g.LastItemData.ID == g.NavId) {
    // Shown for the keyboard's focus: beside its ring, not over it (the toolkit puts it on the
    // control's lower edge), towards the middle of the screen so it stays on it.
    const ImRect r = g.LastItemData.NavRect;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float gap = kFocusRingReach + 4;
    const bool left = r.GetCenter().x < display.x / 2;
    const bool below = r.GetCenter().y < display.y * 2 / 3;
    ImGui::SetNextWindowPos(ImVec2(left ? r.Min.x : r.Max.x, below ? r.Max.y + gap : r.Min.y - gap), ImGuiCond_Always,
                            ImVec2(left ? 0.0f : 1.0f, below ? 0.0f : 1.0f));
  }
  Tooltip tip;
  label(text);
}

// --- Choices --------------------------------------------------------------------------------

bool check_box(std::string_view label, bool& value) {
  TouchPadding padding;
  const std::string shown = toolkit_label(label);
  const bool changed = ImGui::Checkbox(shown.c_str(), &value);
  record_last_item(WidgetItem::Kind::check_box, label, value ? "on" : "off");
  return counted(changed);
}

bool combo(std::string_view label, int& index, std::span<const std::string_view> choices, float width) {
  return draw_combo(label, index, choices, width);
}

bool combo(std::string_view label, int& index, std::span<const std::string> choices, float width) {
  return draw_combo(label, index, choices, width);
}

bool choice(std::string_view label, bool selected) {
  const Context* ctx = Context::current();
  const float height = ctx != nullptr ? ctx->control_min_height() : 0;
  Style style;
  style.var(ImGuiStyleVar_SelectableTextAlign, Vec2{0, 0.5f});
  const std::string shown = toolkit_label(label);
  const bool clicked = ImGui::Selectable(shown.c_str(), selected, 0, ImVec2(0, height));
  if (selected && ImGui::IsWindowAppearing()) {
    // A list opens at its current entry, which the arrows then move from.
    ImGui::SetItemDefaultFocus();
    ImGui::SetScrollHereY(0.5f);
  }
  record_last_item(WidgetItem::Kind::choice, label, selected ? "on" : "off");
  return counted(clicked);
}

// --- Numbers --------------------------------------------------------------------------------

float number_field_width(float box_width) {
  return box_width + 2 * control_height() + 2 * ImGui::GetStyle().ItemInnerSpacing.x;
}

template <class T>
bool number_field(std::string_view label, T& value, std::optional<Range<std::type_identity_t<T>>> range,
                  std::type_identity_t<T> step, const NumberFormat& format) {
  const bool usable = range && range->min <= range->max;
  const T stored = value;
  const bool pulled = usable && pull_into(value, *range);
  bool typed = draw_number<T>(NumberKind::field, label, value, usable ? &*range : nullptr, step, format,
                              pulled ? &stored : nullptr);
  // Typing may leave the range for a moment ("1" on the way to "15"); the value never does.
  if (usable) typed |= pull_into(value, *range);
  return counted(pulled || typed);
}

template <class T>
bool slider_number(std::string_view label, T& value, Range<std::type_identity_t<T>> range, const NumberFormat& format) {
  const bool pulled = pull_into(value, range);
  if (!(range.min <= range.max)) return pulled;
  T step = static_cast<T>(format.step);
  if (!(step > 0)) step = std::is_floating_point_v<T> ? static_cast<T>(std::pow(10.0, -std::clamp(format.decimals, 0, 12))) : T{1};
  // The toolkit's sliders take at most half of the type's range at either end (it asserts);
  // the value itself was pulled into the whole range above.
  const T lo = std::max(range.min, static_cast<T>(std::numeric_limits<T>::lowest() / 2));
  const T hi = std::min(range.max, static_cast<T>(std::numeric_limits<T>::max() / 2));
  if (!(lo < hi)) {
    // Nothing to slide over: show the value as a number.
    return counted(draw_number<T>(NumberKind::field, label, value, &range, step, format) || pulled);
  }
  const Range<T> inner{lo, hi};
  const bool slid = draw_number<T>(NumberKind::slider, label, value, &inner, step, format);
  return counted(pull_into(value, range) || pulled || slid);
}

#define KAVLON_NUMBER_CONTROLS(T)                                                                              \
  template bool number_field<T>(std::string_view, T&, std::optional<Range<T>>, T, const NumberFormat&);    \
  template bool slider_number<T>(std::string_view, T&, Range<T>, const NumberFormat&);
KAVLON_NUMBER_CONTROLS(std::int32_t)
KAVLON_NUMBER_CONTROLS(std::uint32_t)
KAVLON_NUMBER_CONTROLS(std::int64_t)
KAVLON_NUMBER_CONTROLS(std::uint64_t)
KAVLON_NUMBER_CONTROLS(float)
KAVLON_NUMBER_CONTROLS(double)
#undef KAVLON_NUMBER_CONTROLS

// --- Sections and layout --------------------------------------------------------------------

bool section(std::string_view title, bool default_open) {
  TouchPadding padding;
  const std::string shown = toolkit_label(title);
  const bool open = ImGui::CollapsingHeader(shown.c_str(), default_open ? ImGuiTreeNodeFlags_DefaultOpen : 0);
  record_last_item(WidgetItem::Kind::section, title, open ? "on" : "off");
  return open;
}

std::uint64_t control_changes() { return g_control_changes; }

void space(float points) { ImGui::Dummy(ImVec2(0, std::max(points, 0.0f))); }

void same_line(float spacing) { ImGui::SameLine(0, spacing); }

bool same_line_if_fits(float next_width) {
  const float right = ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x;
  const float after_last = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
  if (after_last + next_width > right) return false;
  ImGui::SameLine();
  return true;
}

void separator() { ImGui::Separator(); }

void vertical_separator() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

Vec2 available() {
  const ImVec2 a = ImGui::GetContentRegionAvail();
  return {std::max(a.x, 0.0f), std::max(a.y, 0.0f)};
}

void table_next_row() { ImGui::TableNextRow(); }

void table_next_column() { ImGui::TableNextColumn(); }

void copy_to_clipboard(std::string_view text) { ImGui::SetClipboardText(std::string(text).c_str()); }

std::string clipboard_text() {
  const char* text = ImGui::GetClipboardText();
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace kavlon::gui
