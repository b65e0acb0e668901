/*
 * Draws the schedule's editors in immediate mode: a call shows controls for the value it is given
 * and writes changes straight back into it. The time picker parses the stored text into a 12-hour
 * face, lets the controls change a copy, and formats that copy back when it differs. The rule list
 * hands its rules one by one to a row drawer, which edits in place but merely reports a Remove, so
 * the list keeps its length while it is being walked. Index-based combos tie the label tables to
 * the enums they edit.
 */
#include "app/owner_center/schedule_editors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "config/time_of_day.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

// An entry's index is its hour minus one; edit_clock_time converts both ways on that basis.
constexpr std::array<std::string_view, 12> kHours = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
constexpr std::array<std::string_view, 2> kHalves = {"AM", "PM"};
// This table and the anchor, rounding and day tables below are matched to their enums by position:
// an index is cast straight to the enum's value. Reordering a table or its enum alone would store
// a different choice from the one shown.
constexpr std::array<std::string_view, 3> kServices = {"Shacharis", "Mincha", "Maariv"};
constexpr std::array<std::string_view, 5> kAnchors = {"Sunrise", "Chatzos", "Mincha Gedolah", "Sunset", "Tzeis"};
constexpr std::array<std::string_view, 4> kRoundings = {"Exact", "Nearest", "Round up", "Round down"};
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Width of `text` in the control font, in points.
float text_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

// A combo box wide enough for its longest entry beside its arrow: the toolkit's arrow is a
// square as tall as the control, which a finger-sized control makes wide.
float combo_width(std::span<const std::string_view> choices) {
  float widest = 0;
  for (std::string_view c : choices) widest = std::max(widest, text_width(c));
  const float arrow = std::max(ImGui::GetFrameHeight(), kControlHeight);
  return widest + 2 * ImGui::GetStyle().FramePadding.x + arrow;
}

// The clock's face of a stored time: the hour on a 12-hour clock, the minute and the half.
struct ClockFace {
  int hour12 = 12;  // 1-12
  std::int32_t minute = 0;
  bool pm = false;
  friend bool operator==(const ClockFace&, const ClockFace&) = default;
};

// Midnight and noon both leave remainder 0 and read as 12, told apart by the half: 00:05 gives
// 12:05 AM, 12:05 gives 12:05 PM, 19:30 gives 7:30 PM.
ClockFace face_of(config::TimeOfDay t) {
  const int h = t.hour % 12;
  return {h == 0 ? 12 : h, t.minute, t.hour >= 12};
}

// The inverse of face_of. Taking the hour modulo 12 first turns 12 into 0 before the afternoon's
// 12 is added: 12 AM gives 00, 12 PM gives 12, 7 PM gives 19.
std::string clock_text(const ClockFace& f) {
  const int hour = f.hour12 % 12 + (f.pm ? 12 : 0);
  char out[8];
  std::snprintf(out, sizeof out, "%02d:%02d", hour, static_cast<int>(f.minute));
  return out;
}

// A label and its control as one item, after the last on the same line when both fit.
template <class Draw>
void labelled(std::string_view text, float control_width, bool first, Draw&& draw) {
  // The width has to be known before anything is drawn, because the choice of line comes first; so
  // the caller passes the control's width and must size the control to match.
  const float width = text_width(text) + ImGui::GetStyle().ItemSpacing.x + control_width;
  if (!first) gui::same_line_if_fits(width);
  gui::Group group;
  gui::label(text, {.beside_controls = true});
  gui::same_line();
  draw();
}

template <class E, std::size_t N>
void enum_combo(std::string_view id, E& value, const std::array<std::string_view, N>& labels) {
  int index = static_cast<int>(value);
  // The value is written back after a reported change with an index inside the table, so a stored
  // value with no label survives being drawn.
  if (owner_combo(id, index, labels, combo_width(labels)) && index >= 0 && index < static_cast<int>(N)) {
    value = static_cast<E>(index);
  }
}

// The drag-number's width for `sample` ("-720 min") with room to spare.
float number_width(std::string_view sample) { return text_width(sample) + 2 * ImGui::GetStyle().FramePadding.x + 8; }

// An empty list stands for the whole week, so the first click on it narrows the rule to that one
// day, and deselecting the last remaining day widens it to the whole week again.
void toggle_day(std::vector<config::ScheduleDay>& days, config::ScheduleDay day) {
  if (std::find(days.begin(), days.end(), day) != days.end()) {
    std::erase(days, day);
  } else {
    days.push_back(day);
  }
}

// One rule's four rows; true when its Remove was clicked.
bool draw_rule(config::ServiceRule& rule, std::size_t number) {
  gui::check_box("##enabled", rule.enabled);
  gui::same_line();
  owner_text("Rule " + std::to_string(number), {.emphasised = true, .beside_controls = true});
  gui::same_line();
  // Kept until the end: the rest of the rule is still drawn in this frame, and the caller does the
  // erasing.
  const bool remove = owner_remove_button();

  labelled("Service:", combo_width(kServices), true, [&] { enum_combo("##service", rule.service, kServices); });
  labelled("Anchor:", combo_width(kAnchors), false, [&] { enum_combo("##anchor", rule.anchor, kAnchors); });
  const float offset_width = number_width("-720 min");
  labelled("Offset:", gui::number_field_width(offset_width), false, [&] {
    InkText ink;
    gui::number_field<std::int64_t>("##offset", rule.offset_minutes, control_range(config::limits::rule_offset_minutes), 1,
                                    {.suffix = " min", .width = offset_width});
  });

  labelled("Rounding:", combo_width(kRoundings), true, [&] { enum_combo("##rounding", rule.rounding, kRoundings); });
  const float increment_width = number_width("60 min");
  gui::same_line_if_fits(gui::number_field_width(increment_width));
  {
    InkText ink;
    gui::number_field<std::uint32_t>("##rounding_minutes", rule.rounding_minutes, control_range(config::limits::rule_rounding_minutes),
                                     1, {.suffix = " min", .width = increment_width});
  }

  gui::label("Days:", {.beside_controls = true});
  const gui::ButtonLook on{.fill = P.gold, .hover_fill = P.light_gold, .text = P.ink, .border = P.ink};
  const gui::ButtonLook off{.text = P.ink};
  for (std::size_t d = 0; d < kDays.size(); ++d) {
    const auto day = static_cast<config::ScheduleDay>(d);
    const bool selected = std::find(rule.days.begin(), rule.days.end(), day) != rule.days.end();
    const gui::ButtonLook& look = selected ? on : off;
    gui::same_line_if_fits(gui::button_width(kDays[d], look));
    if (gui::toggle_button(kDays[d], selected, look)) toggle_day(rule.days, day);
  }
  gui::same_line_if_fits(gui::button_width("Every day", off));
  // After this no day button is lit, since an empty list holds no day to find.
  if (owner_button("Every day")) rule.days.clear();
  return remove;
}

}  // namespace

void edit_clock_time(std::string_view id, std::string& time) {
  gui::IdScope scope(id);
  const std::optional<config::TimeOfDay> parsed = config::parse_time_of_day(time);
  if (!parsed) {
    {
      IssueFrame mark(true);  // validation refuses such a time: the field shows it
      InkText ink;
      gui::text_field("##time", time, {.hint = "8:15 AM", .width = 95, .kind = gui::FieldKind::digits});
    }
    gui::same_line();
    gui::label("Use HH:MM until corrected", {.color = P.warning, .beside_controls = true});
    return;
  }
  // Kept unchanged beside the edited copy, so the comparison at the end can tell an edit from a
  // mere redraw.
  const ClockFace derived = face_of(*parsed);
  ClockFace face = derived;
  int hour_index = face.hour12 - 1;
  if (owner_combo("##hour", hour_index, kHours, combo_width(kHours))) face.hour12 = hour_index + 1;
  gui::same_line();
  gui::label(":", {.color = P.paper, .beside_controls = true});
  gui::same_line();
  {
    InkText ink;
    gui::number_field<std::int32_t>("##minute", face.minute, gui::Range<std::int32_t>{0, 59}, 1,
                                    {.min_digits = 2, .width = number_width("00")});
  }
  gui::same_line();
  int half = face.pm ? 1 : 0;
  if (owner_combo("##ampm", half, kHalves, combo_width(kHalves))) face.pm = half == 1;
  if (face != derived) time = clock_text(face);
}

void edit_service_rules(std::vector<config::ServiceRule>& rules) {
  owner_text("Automatic schedule rules", {.size = 20, .emphasised = true});
  gui::label("Calculated times are merged with fixed times. Empty weekday selection means every day.", {.wrap = true});
  std::optional<std::size_t> removed;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    gui::IdScope group("service_rule");
    // Controls carry the same names in each rule; the index in their identity keeps them apart.
    gui::IdScope row(static_cast<int>(i));
    {
      gui::Panel frame({.border = P.rule,
                        .margins = gui::Margins::all(6),
                        .min_width = std::max(gui::available().x - 2, 120.0f),
                        .rounding = 4});
      if (draw_rule(rules[i], i + 1)) removed = i;
    }
    gui::space(6);
  }
  // Erased after the loop, since erasing inside it would shift later rules onto indices already
  // passed. The rules behind the removed one take over lower numbers from the next frame.
  if (removed) rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*removed));
  // Appended after the loop as well, so the new rule first appears in the next frame.
  if (owner_button("Add automatic rule")) rules.push_back(config::ServiceRule{});
}

}  // namespace kavlon::owner
