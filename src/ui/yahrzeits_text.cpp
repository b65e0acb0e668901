/*
 * Supplies the card's fixed wording and splits the stored list into its two columns.
 */
#include "base/white_space.h"
#include "ui/yahrzeits_text.h"


namespace kavlon::ui {

std::string_view yahrzeits_heading(bool english) { return english ? "Yahrzeits" : "ימי המתפללים"; }

std::string_view yahrzeits_empty_message(bool english) { return english ? "No yahrzeits listed" : "אין יארצייטן רשומים"; }

// The columns are views into the strings of `mispalelim`, which must outlive them unchanged.
// {"Name"} gives a blank right column, yet `empty` is false.
YahrzeitColumns compute_yahrzeit_columns(const std::vector<std::string>& mispalelim) {
  YahrzeitColumns c;
  if (!mispalelim.empty()) c.left = mispalelim[0];
  if (mispalelim.size() > 1) c.right = mispalelim[1];
  c.empty = trim_white_space(c.left).empty() && trim_white_space(c.right).empty();
  return c;
}

}  // namespace kavlon::ui
