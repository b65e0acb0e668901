/*
 * Draws the shared look and building blocks of the Owner Center's windows on top of ImGui and the
 * gui wrappers. Colours, fonts and panels are scoped objects, so the braces around them decide
 * what they cover, and bands are closed by leaving a block before the next one opens. WindowFoot
 * spans a whole frame: its constructor measures the room left, page_height hands out the page's
 * share, begin_bar places the problem line and the bar, and end_bar stores the bar's drawn height.
 * That height lives in ImGui's state storage, so a change in the bar's size reaches the layout one
 * frame later.
 */
#include "app/owner_center/drawing.h"

#include <algorithm>
#include <string>

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

}  // namespace

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The range test ignores the locale, and the bytes of multi-byte UTF-8 characters fall outside
    // it, so Hebrew text passes through whole.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Members are built in the header's order, controls_ before style_, and undone in reverse, so the
// two scopes nest properly. Keep that order if members are added.
OwnerStyle::OwnerStyle() : controls_({.text_size = kBodyText, .min_height = kControlHeight}) {
  style_.color(ImGuiCol_Text, P.paper)
      .color(ImGuiCol_TextDisabled, P.hint)
      .color(ImGuiCol_FrameBg, P.mute)
      .color(ImGuiCol_FrameBgHovered, P.light_gold)
      .color(ImGuiCol_FrameBgActive, P.gold)
      .color(ImGuiCol_Button, P.mute)
      .color(ImGuiCol_ButtonHovered, P.light_gold)
      .color(ImGuiCol_ButtonActive, P.gold)
      .color(ImGuiCol_Header, P.gold)
      .color(ImGuiCol_HeaderHovered, P.light_gold)
      .color(ImGuiCol_HeaderActive, P.gold)
      .color(ImGuiCol_CheckMark, P.ink)
      .color(ImGuiCol_SliderGrab, P.ink)
      .color(ImGuiCol_SliderGrabActive, P.ink)
      .color(ImGuiCol_Border, P.bark)
      .color(ImGuiCol_TextSelectedBg, P.gold)
      .color(ImGuiCol_TableRowBg, gui::Color{0, 0, 0, 0})
      .color(ImGuiCol_TableRowBgAlt, gui::Color{255, 255, 255, 18})
      .var(ImGuiStyleVar_FrameBorderSize, 1.0f)
      .var(ImGuiStyleVar_FrameRounding, 0.0f)
      .var(ImGuiStyleVar_GrabRounding, 0.0f)
      .var(ImGuiStyleVar_ScrollbarRounding, 0.0f)
      .var(ImGuiStyleVar_PopupRounding, 0.0f)
      .var(ImGuiStyleVar_ChildRounding, 0.0f);
}

InkText::InkText() { style_.color(ImGuiCol_Text, P.ink); }

void owner_text(std::string_view text, const TextLook& look) {
  // The font has to be in force before the label is drawn, since wrapping depends on its glyph
  // widths.
  gui::FontScope font(look.emphasised ? gui::kBold : gui::kProportional, look.size);
  gui::label(text, {.color = look.color, .wrap = look.wrap, .beside_controls = look.beside_controls});
}

namespace {

gui::ButtonLook button_look(const OwnerButton& look) {
  gui::ButtonLook b;
  // A plain button sets its text colour and leaves the fills and border at ButtonLook's defaults;
  // the other kinds name their own fill.
  switch (look.kind) {
    case ButtonKind::plain:
      b.text = P.ink;
      break;
    case ButtonKind::primary:
      b.fill = P.gold;
      b.text = P.ink;
      b.border = P.paper;
      break;
    case ButtonKind::secondary:
      b.fill = P.bark;
      b.hover_fill = P.subtitle;
      b.text = P.paper;
      break;
  }
  // Runs after the switch so that it overrides the colours of whichever kind was chosen. The hover
  // and pressed fills equal the resting fill, so a disabled button shows no reaction to the
  // pointer.
  if (!look.enabled) {
    // Dimmed by the toolkit, ink on gold or mute falls to about 2.3:1; paper on bark stays
    // above 5:1 and still reads as out of use.
    b.fill = P.bark;
    b.hover_fill = P.bark;
    b.pressed_fill = P.bark;
    b.text = P.paper;
    b.border = P.rule;
  }
  b.min_size = look.min_size;
  b.enabled = look.enabled;
  b.tooltip = look.tooltip;
  return b;
}

}  // namespace

bool owner_button(std::string_view label, const OwnerButton& look) {
  const gui::ButtonLook b = button_look(look);
  // The bold font must stay in force through the button call, so the emphasised path has its own
  // return inside the font's scope.
  if (!look.emphasised) return gui::button(label, b);
  gui::FontScope bold(gui::kBold, kBodyText);
  return gui::button(label, b);
}

float owner_line_y() { return ImGui::GetCursorPosY(); }

bool field_entered() {
  // The field and the line under it are one group, which reports the field's end of typing.
  const auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); };
  // The key test tells Enter apart from other ways of leaving the field. Key repeat is off, so an
  // Enter held down from earlier does not count. ImGui reports on the last item drawn, so call
  // this directly after the field.
  return ImGui::IsItemDeactivated() && (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter));
}

bool owner_confirm_button(std::string_view label, std::string_view confirm_label, const OwnerButton& look) {
  const gui::ButtonLook armed{.fill = P.error, .hover_fill = P.warning, .pressed_fill = P.error, .text = P.ink};
  // The two looks go in together: button_look for the resting state and armed for the state that
  // waits for the second press.
  if (!look.emphasised) return gui::confirm_button(label, confirm_label, button_look(look), armed);
  gui::FontScope bold(gui::kBold, kBodyText);
  return gui::confirm_button(label, confirm_label, button_look(look), armed);
}

bool owner_remove_button(std::string_view label, std::string_view tooltip) {
  return owner_confirm_button(label, "Remove?", {.tooltip = tooltip});
}

bool owner_collapsible(std::string_view title, bool default_open, bool open_now) {
  InkText ink;
  // Forces the section open for this call. When open_now is false nothing is set, and the
  // remembered state or default_open decides.
  if (open_now) ImGui::SetNextItemOpen(true);
  return gui::section(title, default_open);
}

bool owner_combo(std::string_view label, int& index, std::span<const std::string_view> choices, float width) {
  InkText ink;
  gui::Style list;  // the list window takes the colours in force when it opens
  list.color(ImGuiCol_PopupBg, P.mute);
  return gui::combo(label, index, choices, width);
}

void owner_masthead() {
  // Two points narrower than the room available, but at least 120: 800 points give a 798-point
  // frame, 100 points still give 120.
  const float width = std::max(gui::available().x - 2, 120.0f);
  {
    gui::Panel frame({.fill = P.ink, .border = P.rule, .margins = gui::Margins::all(1), .min_width = width});
    gui::Style flush;  // the two bands lie flush, without a gap
    flush.var(ImGuiStyleVar_ItemSpacing, gui::Vec2{8, 0});
    // Measured inside the frame, after its margins, so both bands get the same width and fill it.
    const float inner = gui::available().x;
    {
      gui::Panel title({.fill = P.paper, .margins = gui::Margins::xy(14, 7), .min_width = inner});
      owner_text("OWNER CENTER", {.size = 22, .color = P.ink, .emphasised = true});
      gui::same_line(6);
      gui::vertical_separator();
      gui::same_line(6);
      owner_text("KAVLON", {.size = 13, .color = P.ink});
    }
    {
      gui::Panel hints({.fill = P.ink, .margins = gui::Margins::xy(14, 8), .min_width = inner});
      gui::FontScope bold(gui::kBold, kBodyText);
      const std::string_view parts[] = {"Schedule", "Content", "Display settings"};
      // A separator follows each part and ends with same_line, which leaves the cursor ready for
      // the gold hint on the same line.
      for (std::string_view part : parts) {
        owner_text(part, {.color = P.paper, .emphasised = true});
        gui::same_line(8);
        gui::vertical_separator();
        gui::same_line(8);
      }
      owner_text("Changes appear after Save & Apply", {.color = P.gold});
    }
  }
  gui::space(5);
}

void owner_error_line(std::string_view text) {
  gui::Panel band({.fill = P.ink,
                   .border = P.error,
                   .margins = gui::Margins::xy(10, 6),
                   .min_width = std::max(gui::available().x - 2, 120.0f)});
  owner_text(text, {.color = P.error, .wrap = true});
}

float owner_error_line_height(std::string_view text) {
  // As owner_error_line lays it out: a band of 10 and 6 points of margin around wrapped text.
  const float band = std::max(gui::available().x - 2, 120.0f);
  // Font and size must match what owner_text uses by default in owner_error_line, or the text
  // would wrap at other places and the height would be wrong.
  gui::FontScope font(gui::kProportional, kBodyText);
  // With 402 points available the band is 400 and the text wraps at 380, 10 points of margin being
  // taken on either side; the 12 added back are the margins above and below. Change these together
  // with owner_error_line.
  return gui::wrapped_label_height(text, band - 20) + 12;
}

namespace {
// Before the first bar is measured: a row of buttons a finger's height, in its margins.
constexpr float kBarEstimate = kControlHeight + 14;
// Between the page area (or the problem line) and the bar.
constexpr float kAboveBar = 8;
}  // namespace

// Keeps a pointer to the caller's optional, so the problem must outlive this object. It is read
// again in begin_bar, which lets a problem set while the page is drawn show in the same frame.
WindowFoot::WindowFoot(std::string_view id, const std::optional<std::string>& problem, float gap)
    : problem_(&problem), gap_(gap) {
  height_key_ = ImGui::GetID((std::string(id) + "#foot").c_str());
  page_top_ = ImGui::GetCursorScreenPos().y;
  bottom_ = page_top_ + gui::available().y;
  // The first frame has no stored height and uses the estimate, 44 + 14 = 58 points.
  bar_height_ = ImGui::GetStateStorage()->GetFloat(height_key_, kBarEstimate);
  if (problem) problem_room_ = owner_error_line_height(*problem) + gap;
}

float WindowFoot::page_height(float least) const {
  // With the page from 100 to a bottom of 700, a 58-point bar and no problem, the page gets 700 -
  // 58 - 8 - 100 = 534 points; a problem needing 40 leaves 494.
  return std::max(bottom_ - bar_height_ - kAboveBar - problem_room_ - page_top_, least);
}

void WindowFoot::begin_bar() {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // ImGui has already moved the cursor past the item spacing, so that is taken off to find where
  // the page really ended.
  const float page_end = at.y - ImGui::GetStyle().ItemSpacing.y;
  // Its place; only a page taller than the window leaves room for (the least page) pushes it.
  const float bar = std::max(bottom_ - bar_height_, page_end + problem_room_ + kAboveBar);
  if (*problem_) {
    // A problem that came up while the page was drawn lies over the page's end for a frame.
    ImGui::SetCursorScreenPos(ImVec2(at.x, bar - kAboveBar - owner_error_line_height(**problem_)));
    owner_error_line(**problem_);
  }
  // Set explicitly whether or not a problem line was drawn, so the bar's place does not depend on
  // where that line left the cursor.
  ImGui::SetCursorScreenPos(ImVec2(at.x, bar));
  bar_top_ = bar;
}

void WindowFoot::end_bar() {
  // Reads the last item's rectangle, so it must run right after draw() closes the bar's panel,
  // with nothing drawn in between.
  const float height = ImGui::GetItemRectMax().y - bar_top_;
  // A height of zero or less is not stored, which keeps the last usable measurement.
  if (height > 0) ImGui::GetStateStorage()->SetFloat(height_key_, height);
}

void owner_page_heading(std::string_view title, std::string_view subtitle) {
  {
    gui::Panel band({.fill = P.paper,
                     .border = P.rule,
                     .margins = gui::Margins::xy(12, 7),
                     .min_width = std::max(gui::available().x - 26, 100.0f)});
    owner_text(upper_ascii(title), {.size = 21, .color = P.ink, .emphasised = true});
    owner_text(subtitle, {.size = 14, .color = P.subtitle, .wrap = true});
  }
  gui::space(7);
}

namespace detail {

// Opens the outer frame, draws and closes the title band, then opens the body band and leaves it
// open for the caller. The optionals let the scopes start in the middle of the constructor and
// outlast it.
SectionFrame::SectionFrame(std::string_view title) {
  frame_.emplace(gui::PanelLook{.fill = P.ink,
                                .border = P.rule,
                                .margins = gui::Margins::all(1),
                                .min_width = std::max(gui::available().x - 2, 120.0f)});
  flush_.emplace();
  // No vertical spacing, so the title band and the body touch. The body band must open while this
  // is in force.
  flush_->var(ImGuiStyleVar_ItemSpacing, gui::Vec2{8, 0});
  const float inner = gui::available().x;
  {
    gui::Panel band({.fill = P.paper, .margins = gui::Margins::xy(11, 6), .min_width = inner});
    owner_text(upper_ascii(title), {.size = 15, .color = P.ink, .emphasised = true});
  }
  body_.emplace(gui::PanelLook{.fill = P.ink, .margins = gui::Margins::all(11), .min_width = inner});
  // The body's own controls are spaced as everywhere else.
  inside_.emplace();
  // Pushed over the zero spacing once the body is open; without it the caller's rows would stick
  // together.
  inside_->var(ImGuiStyleVar_ItemSpacing, gui::Vec2{10, 8});
}

}  // namespace detail

bool owner_action_card(std::string_view title, std::string_view description) {
  // Title and description form one label split by a newline, so the whole card is a single click
  // target.
  const std::string text = std::string(title) + "\n" + std::string(description);
  gui::Style align;
  // Aligns the text to the left edge and centres it vertically.
  align.var(ImGuiStyleVar_ButtonTextAlign, gui::Vec2{0, 0.5f});
  gui::FontScope font(gui::kProportional, 15);
  return gui::button(text, {.fill = P.ink,
                            .hover_fill = P.bark,
                            .pressed_fill = P.bark,
                            .text = P.paper,
                            .border = P.rule,
                            .min_size = {std::max(gui::available().x - 4, 240.0f), 50}});
}

}  // namespace kavlon::owner
