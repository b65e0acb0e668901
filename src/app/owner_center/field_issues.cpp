/*
 * Links validation issues to the pages and controls that can fix them, by matching dotted field
 * paths against prefixes. A table maps prefixes to pages; from it come the counts on the page
 * buttons and the jump buttons in the issue list, which set the current page. While a page is
 * drawn, an open FieldIssueScope publishes the errors and warnings through a file-wide pointer.
 * field_has_issue and FieldMark read that pointer, so without an open scope they find nothing.
 */
#include "app/owner_center/field_issues.h"

#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

namespace {

// The innermost open scope, or null. It is a plain pointer without a lock, so scopes and their
// readers belong on one thread.
const FieldIssueScope* g_scope = nullptr;

// `field` is `prefix` or lies below it ("payments.zelle" under "payments").
bool under(std::string_view field, std::string_view prefix) {
  // The dot test stops a prefix from matching half a name: "classes2" is not under "classes",
  // because the character after the prefix is '2'. The size test comes first so that the index is
  // in range.
  return field == prefix || (field.size() > prefix.size() && field.starts_with(prefix) && field[prefix.size()] == '.');
}

struct PageFields {
  OwnerPageId page;
  std::initializer_list<std::string_view> prefixes;
};

// What each page draws a control for.
const PageFields kPageFields[] = {
    {OwnerPageId::tefillos, {"services"}},
    {OwnerPageId::shiurim, {"classes"}},
    {OwnerPageId::weekly_content, {"content", "ticker_text"}},
    {OwnerPageId::donations, {"payments"}},
    {OwnerPageId::appearance,
     {"ui.theme", "ui.language", "ui.scroll_speed_multiplier", "branding.logo_image", "branding.background_image"}},
    {OwnerPageId::location, {"location", "timezone", "weather"}},
    {OwnerPageId::remote, {"remote_management"}},
    {OwnerPageId::advanced,
     {"location", "timezone", "zmanim", "services", "classes", "ui", "alerts", "experimental", "content", "overrides",
      "datasets", "weather", "branding", "fullscreen", "sample_mode", "ticker_text"}},
};

}  // namespace

// Pages come out in table order. The advanced page is last in the table, so a field such as
// "location", held by two pages, lists its own page first; draw_issue_list relies on this when it
// takes the front one. A field that matches no prefix gives an empty list.
std::vector<OwnerPageId> pages_holding(std::string_view field) {
  std::vector<OwnerPageId> out;
  for (const PageFields& p : kPageFields) {
    for (std::string_view prefix : p.prefixes) {
      if (under(field, prefix)) {
        out.push_back(p.page);
        // One matching prefix is enough; going on could add the page twice.
        break;
      }
    }
  }
  return out;
}

std::array<int, kOwnerPageCount> count_by_page(std::span<const config::ValidationIssue> issues) {
  std::array<int, kOwnerPageCount> counts{};
  for (const config::ValidationIssue& issue : issues) {
    // An issue counts on every page that holds its field, so the counts may add up to more than
    // the number of issues. One whose field no page holds is not counted.
    for (OwnerPageId page : pages_holding(issue.field)) ++counts[static_cast<std::size_t>(page)];
  }
  return counts;
}

void draw_page_buttons(int& page, const WorkingCheck& check) {
  const OwnerPalette& P = kOwnerPalette;
  std::array<int, kOwnerPageCount> counts = count_by_page(check.issues);
  const auto warned = count_by_page(check.warnings);
  // Errors and warnings share one number on the button.
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += warned[i];
  gui::IdScope scope("owner_pages");
  const auto pages = owner_pages();
  for (int i = 0; i < kOwnerPageCount; ++i) {
    const std::string_view name = pages[static_cast<std::size_t>(i)].label;
    const int count = counts[static_cast<std::size_t>(i)];
    const bool selected = i == page;
    // The identity stays the page's name whatever the count.
    const std::string label =
        std::string(name) + (count > 0 ? " (" + std::to_string(count) + ")" : "") + "###" + std::string(name);
    gui::ButtonLook look = selected ? gui::ButtonLook{.fill = P.paper, .hover_fill = P.paper, .text = P.ink, .border = P.rule}
                                    : gui::ButtonLook{.fill = P.ink, .hover_fill = P.bark, .text = P.paper, .border = P.bark};
    look.min_size = {104, 32};
    // Set after the selected or unselected look is chosen, so the warning border shows in both
    // states.
    if (count > 0) {
      look.border = P.warning;
      look.border_width = 2;
    }
    // The width is measured with the final label and look, count included, so a button that no
    // longer fits starts a new line. The first button has nothing to sit beside.
    if (i > 0) gui::same_line_if_fits(gui::button_width(label, look));
    if (gui::toggle_button(label, selected, look) && !selected) page = i;
  }
}

// Measures in the same bold font that draw_issue_count_button draws with; change the two together.
float issue_count_button_width(std::string_view label) {
  gui::FontScope bold(gui::kBold, kBodyText);
  return gui::button_width(label);
}

bool draw_issue_count_button(std::string_view label, gui::Color colour) {
  const OwnerPalette& P = kOwnerPalette;
  gui::FontScope bold(gui::kBold, kBodyText);
  return gui::button(label, {.fill = P.ink, .hover_fill = P.bark, .pressed_fill = P.bark, .text = colour, .border = colour,
                             .tooltip = "Show each problem and where it is"});
}

namespace {
// Both the call that opens the popup and the modal that draws it use this string, and they must
// agree for the list to appear.
constexpr std::string_view kIssueList = "Problems to fix";
}  // namespace

void open_issue_list() { gui::open_popup(kIssueList); }

void draw_issue_list(ConfigUi& state, const WorkingCheck& check) {
  const OwnerPalette& P = kOwnerPalette;
  gui::Style look;
  look.color(ImGuiCol_PopupBg, P.ink).color(ImGuiCol_TitleBgActive, P.ink).color(ImGuiCol_Text, P.paper);
  bool open = true;
  // Without a current context a size of 940 by 720 stands in. The list keeps 40 points off the
  // display's size up to its maximum: a 700-point wide display gives 660, a 940-point one gives
  // 760.
  const gui::Vec2 display = gui::Context::current() != nullptr ? gui::Context::current()->display_size() : gui::Vec2{940, 720};
  gui::Modal list(kIssueList, &open, {std::min(display.x - 40, 760.0f), std::min(display.y - 40, 560.0f)});
  if (!list) return;
  if (check.issues.empty() && check.warnings.empty()) owner_text("Nothing to fix.");
  int row = 0;
  for (const auto* issues : {&check.issues, &check.warnings}) {
    // Comparing addresses tells which list the loop is in: errors come first in the error colour,
    // then warnings.
    const gui::Color colour = issues == &check.issues ? P.error : P.warning;
    for (const config::ValidationIssue& issue : *issues) {
      // Rows can carry identical "Show on" buttons, so each gets its own ID scope. The counter
      // runs on across both lists, which keeps a warning's ID from repeating an error's.
      gui::IdScope id(row++);
      owner_text(issue.message, {.color = colour, .wrap = true});
      if (!issue.message_he.empty()) owner_text(issue.message_he, {.color = colour, .wrap = true});
      const std::vector<OwnerPageId> pages = pages_holding(issue.field);
      // An issue whose field no page holds shows its message without a button.
      if (!pages.empty()) {
        const int target = static_cast<int>(pages.front());
        const std::string go = "Show on " + std::string(owner_pages()[static_cast<std::size_t>(target)].label) + " page";
        if (owner_button(go)) {
          state.page = target;
          gui::close_current_popup();
        }
      }
      gui::space(6);
    }
  }
  gui::separator();
  if (owner_button("Close", {.kind = ButtonKind::secondary, .min_size = {100, 36}})) gui::close_current_popup();
}

FieldIssueScope::FieldIssueScope(std::span<const config::ValidationIssue> errors,
                                 std::span<const config::ValidationIssue> warnings)
    : outer_(g_scope), errors_(errors), warnings_(warnings) {
  g_scope = this;
}

// Restores the previous scope, which is right only if scopes end in the reverse order of their
// opening, as local objects do.
FieldIssueScope::~FieldIssueScope() { g_scope = outer_; }

bool field_has_issue(std::string_view field_prefix) {
  if (g_scope == nullptr) return false;
  for (auto list : {g_scope->errors_, g_scope->warnings_}) {
    for (const config::ValidationIssue& issue : list) {
      // Matches the field or anything below it, so asking about "payments" finds an issue on
      // "payments.zelle". FieldMark compares for equality and would not.
      if (under(issue.field, field_prefix)) return true;
    }
  }
  return false;
}

IssueFrame::IssueFrame(bool marked) {
  // Leaves the optional empty, so an unmarked control keeps the border already in force.
  if (!marked) return;
  frame_.emplace();
  frame_->color(ImGuiCol_Border, kOwnerPalette.warning).var(ImGuiStyleVar_FrameBorderSize, 2.0f);
}

FieldMark::FieldMark(std::string_view field, MessagesAt at) : at_(at) {
  if (g_scope == nullptr) return;
  for (auto list : {g_scope->errors_, g_scope->warnings_}) {
    for (const config::ValidationIssue& issue : list) {
      // Stores pointers into the scope's lists, so those issues must stay in place until this mark
      // is destroyed. Errors are collected before warnings.
      if (issue.field == field) messages_.push_back(&issue);
    }
  }
  if (messages_.empty()) return;
  // Said before the border style is pushed, so the message text comes ahead of the control and
  // outside its style.
  if (at_ == MessagesAt::above) say_messages();
  frame_.emplace();
  frame_->color(ImGuiCol_Border, kOwnerPalette.warning).var(ImGuiStyleVar_FrameBorderSize, 2.0f);
}

FieldMark::~FieldMark() {
  // The destructor runs after the control is drawn. The border style is dropped first so that it
  // does not reach the messages below. With no issues, both steps do nothing.
  frame_.reset();
  if (at_ == MessagesAt::below) say_messages();
}

void FieldMark::say_messages() const {
  for (const config::ValidationIssue* issue : messages_) {
    // Errors and warnings both use the warning colour here, matching the control's border; the
    // issue list is where they differ.
    owner_text(issue->message, {.color = kOwnerPalette.warning, .wrap = true});
    if (!issue->message_he.empty()) owner_text(issue->message_he, {.color = kOwnerPalette.warning, .wrap = true});
  }
}

}  // namespace kavlon::owner
