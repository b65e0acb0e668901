#pragma once
// The yahrzeits card's texts: its heading, its message when no names are listed and its two
// columns. Pure.

#include <string_view>
#include <vector>
#include <string>

namespace kavlon::ui {

// "Yahrzeits" / "ימי המתפללים" (logical order).
std::string_view yahrzeits_heading(bool english);
// "No yahrzeits listed" / "אין יארצייטן רשומים" (logical order).
std::string_view yahrzeits_empty_message(bool english);

struct YahrzeitColumns {
  std::string_view left;   // the first element, untrimmed ("" when missing)
  std::string_view right;  // the second element; later elements are not shown
  bool empty = true;       // both blank: the card shows the message instead
};
YahrzeitColumns compute_yahrzeit_columns(const std::vector<std::string>& mispalelim);

}  // namespace kavlon::ui
