#pragma once
// The working copy's problems where the owner meets them: each beside the field it is about
// (FieldMark), and on the button of every page that holds such a field (pages_holding).
//
//   FieldIssueScope issues(check.errors, check.warnings);  // once a frame, around the page
//   ...
//   {
//     FieldMark mark("location.latitude");   // the control inside gets a warning-coloured frame
//     gui::number_field(...);
//   }                                        // and each message goes under it
//
// Frame-loop thread only, inside a window.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/owner_center/config_ui.h"
#include "config/validation.h"
#include "gui/guards.h"

namespace kavlon::owner {

// The pages that draw a control for `field` (a key path of config::ValidationIssue), in the
// order of their buttons. A field no page edits is held by none.
std::vector<OwnerPageId> pages_holding(std::string_view field);

// How many of `issues` each page holds, by OwnerPageId.
std::array<int, kOwnerPageCount> count_by_page(std::span<const config::ValidationIssue> issues);

// The problems FieldMark and field_has_issue read while it lives: the errors and warnings of
// the working copy this frame. Scopes nest; the innermost counts.
class FieldIssueScope : gui::Guard {
 public:
  [[nodiscard]] FieldIssueScope(std::span<const config::ValidationIssue> errors,
                                std::span<const config::ValidationIssue> warnings);
  ~FieldIssueScope();

 private:
  const FieldIssueScope* outer_;
  friend class FieldMark;
  friend bool field_has_issue(std::string_view field_prefix);
  std::span<const config::ValidationIssue> errors_;
  std::span<const config::ValidationIssue> warnings_;
};

// True when a problem in force names `field_prefix` or a field below it ("payments" holds
// "payments.zelle"): a closed section can say it holds one.
bool field_has_issue(std::string_view field_prefix);

// The status strip's page buttons: a click selects the page; the button of a page that holds a
// problem of `check` shows how many, framed in the warning colour.
void draw_page_buttons(int& page, const WorkingCheck& check);

// A count of problems ("2 issue(s)") drawn as a button in `colour` on ink; true when tapped.
bool draw_issue_count_button(std::string_view label, gui::Color colour);
// The width in points such a button takes.
float issue_count_button_width(std::string_view label);

// Opens the list of the working copy's problems (drawn by draw_issue_list from the next frame).
void open_issue_list();
// The list, while it is open: each problem with its message and a button to the page that
// holds its field, then "Close". Draw it once a frame at the window's top level.
void draw_issue_list(ConfigUi& state, const WorkingCheck& check);

// Frames the controls drawn while it lives in the warning colour when `marked`: a closed
// section's title that holds a problem.
class IssueFrame : gui::Guard {
 public:
  [[nodiscard]] explicit IssueFrame(bool marked);

 private:
  std::optional<gui::Style> frame_;
};

// Where FieldMark says its messages: under the controls, or over them (where the controls
// may be the last thing in sight, as a field typed into over the screen keyboard is).
enum class MessagesAt { below, above };

// Marks the controls drawn while it lives when a problem in force names `field`: their frames
// in the warning colour, two points wide; each such message goes under them in that colour
// when it ends (with its Hebrew text, when it has one, beneath), or over them as it begins.
// Outside a FieldIssueScope, or without a problem, it changes nothing.
class FieldMark : gui::Guard {
 public:
  [[nodiscard]] explicit FieldMark(std::string_view field, MessagesAt at = MessagesAt::below);
  ~FieldMark();
  explicit operator bool() const { return !messages_.empty(); }

 private:
  void say_messages() const;
  std::vector<const config::ValidationIssue*> messages_;
  MessagesAt at_;
  std::optional<gui::Style> frame_;
};

}  // namespace kavlon::owner
