#include <optional>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/schedule_editors.h"

namespace kavlon::owner {

namespace {

constexpr float kTitleFieldWidth = 240;

// What a card's buttons asked for in this frame. Applied after every card is drawn, so the
// list keeps its length and order while it is being drawn.
struct PendingChange {
  std::optional<std::size_t> swap_with_next;  // a move: this class and the one after it trade places
  std::optional<std::size_t> removed;
};

// One card's two rows: the time and the Hebrew title, then the buttons.
void draw_class(config::ClassItem& item, std::size_t index, std::size_t count, PendingChange& change) {
  owner_text("Time", {.beside_controls = true});
  gui::same_line();
  {
    gui::Group clock;
    edit_clock_time("time", item.time);
  }
  const float title_width = gui::label_width("Hebrew title") + kTitleFieldWidth + 40;
  if (gui::same_line_if_fits(title_width)) {
    gui::vertical_separator();
    gui::same_line();
  }
  {
    gui::Group title;
    owner_text("Hebrew title", {.beside_controls = true});
    gui::same_line();
    InkText ink;
    gui::text_field("##label_he", item.label_he, {.hint = "לדוגמה: חסידות", .width = kTitleFieldWidth});
  }

  if (owner_button("Move up", {.enabled = index > 0})) change.swap_with_next = index - 1;
  gui::same_line();
  if (owner_button("Move down", {.enabled = index + 1 < count})) change.swap_with_next = index;
  gui::same_line();
  if (owner_remove_button()) change.removed = index;
}

}  // namespace

void show_shiurim_page(ConfigUi& state) {
  std::vector<config::ClassItem>& items = state.working_config.classes.items;
  owner_page_heading("Shiurim", "Add the recurring shiurim shown in the Shiurim panel and arrange them in display order.");
  { FieldMark times("classes.items"); }  // each refused time, named
  PendingChange change;
  for (std::size_t i = 0; i < items.size(); ++i) {
    gui::IdScope group("owner_shiur");
    gui::IdScope row(static_cast<int>(i));
    owner_section_frame("Shiur " + std::to_string(i + 1), [&] { draw_class(items[i], i, items.size(), change); });
    gui::space(4);
  }
  // One change a frame; a move wins over a removal clicked in the same frame.
  if (change.swap_with_next && *change.swap_with_next + 1 < items.size()) {
    std::swap(items[*change.swap_with_next], items[*change.swap_with_next + 1]);
  } else if (change.removed && *change.removed < items.size()) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*change.removed));
  }
  if (owner_button("+ Add shiur")) items.push_back({"19:00", "שיעור"});
}

}  // namespace kavlon::owner
