#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/pages/weekly_rows.h"

namespace kavlon::owner {

namespace {

// Side by side from this width of the section's body; narrower, the second box goes below.
constexpr float kTwoColumnsFrom = 640;

void box_title(std::string_view title) { owner_text(title, {.emphasised = true}); }

// One yahrzeit box under its title: a field per row with its "x", then "+ Add row"; at most one
// row removed per frame, after every row is drawn. `width` is the room the box may take.
void edit_rows(std::string_view id, std::string& text, float width) {
  gui::IdScope scope(id);
  std::vector<std::string> rows = split_rows(text);
  std::optional<std::size_t> remove;
  // The "x" is a finger's size and as wide as its "Remove?": the field leaves it room.
  const float field = std::max(width - gui::button_width("Remove?") - 10, 120.0f);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    gui::IdScope row(static_cast<int>(i));
    {
      InkText ink;
      gui::text_field("##row", rows[i], {.hint = "Name or notice", .width = field});
    }
    gui::same_line();
    if (owner_remove_button("x", "Remove row")) remove = i;
  }
  if (remove) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*remove));
  if (owner_button("+ Add row")) rows.emplace_back();
  text = join_rows(rows);
}

// A fallback text under its title, four rows high, as wide as the page.
void manual_content_editor(std::string_view title, std::string& value) {
  gui::space(8);
  owner_text(title, {.emphasised = true});
  InkText ink;
  gui::text_area("##" + std::string(title), value, 4);
}

}  // namespace

void show_weekly_content_page(ConfigUi& state) {
  config::AppConfig& c = state.working_config;
  owner_page_heading("Weekly names and notices",
                     "This is the content owners are most likely to update during the week.");
  // One entry per board box: the working copy was taken with two (compute_editing_form), so
  // this changes nothing; it only keeps the boxes' indexing below safe.
  c.content.mispalelim_he.resize(2);

  owner_section_frame("Mispallelim / yahrzeits", [&] {
    owner_text("Enter one person or notice per row. The two groups match the two board boxes.", {.wrap = true});
    const float width = gui::available().x;
    if (width >= kTwoColumnsFrom) {
      // Titles and boxes in rows of their own, so both columns start level: the toolkit
      // lowers text that shares a row with a box's fields.
      constexpr float kGap = 10;
      gui::Table columns("weekly_names", 2, {.cell_padding = {kGap / 4, 0}});
      if (!columns) return;
      const float column = (width - kGap) / 2;
      gui::table_next_row();
      gui::table_next_column();
      box_title("First box");
      gui::table_next_column();
      box_title("Second box");
      gui::table_next_row();
      gui::table_next_column();
      edit_rows("weekly_names_left", c.content.mispalelim_he[0], column);
      gui::table_next_column();
      edit_rows("weekly_names_right", c.content.mispalelim_he[1], column);
    } else {
      box_title("First box");
      edit_rows("weekly_names_left", c.content.mispalelim_he[0], width);
      box_title("Second box");
      edit_rows("weekly_names_right", c.content.mispalelim_he[1], width);
    }
  });

  owner_section_frame("Ticker and bottom notice", [&] {
    owner_text("Scrolling ticker text");
    {
      InkText ink;
      gui::text_area("##ticker_text", c.ticker_text, 2, {.hint = "Announcement or community message"});
    }
    gui::space(6);
    owner_text("Extra note on the bottom status line");
    {
      InkText ink;
      gui::text_field("##bottom_status", c.content.bottom_status_he, {.width = gui::available().x});
    }
    owner_text("Seasonal prayer text is generated automatically; use this only for an additional note.",
               {.size = kSmallText, .wrap = true});
  });

  if (!owner_collapsible("Manual fallback content")) return;
  owner_collapsible_body([&] {
    owner_text("Normally these panels are populated by the offline daily dataset. Text entered here is used only "
               "when daily data is unavailable.",
               {.wrap = true});
    manual_content_editor("Daily learning (Hebrew)", c.content.shiurei_limud_he);
    manual_content_editor("Jewish History (Hebrew)", c.content.jewish_history_he);
    manual_content_editor("Hayom Yom (Hebrew)", c.content.hayom_yom_he);
    manual_content_editor("Hayom Yom (English)", c.content.hayom_yom_en);
  });
}

}  // namespace kavlon::owner
