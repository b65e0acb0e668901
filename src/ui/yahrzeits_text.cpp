#include "ui/yahrzeits_text.h"

#include "text/unicode.h"

namespace kavlon::ui {

std::string_view yahrzeits_heading(bool english) { return english ? "Yahrzeits" : "ימי המתפללים"; }

std::string_view yahrzeits_empty_message(bool english) { return english ? "No yahrzeits listed" : "אין יארצייטן רשומים"; }

YahrzeitColumns compute_yahrzeit_columns(const std::vector<std::string>& mispalelim) {
  YahrzeitColumns c;
  if (!mispalelim.empty()) c.left = mispalelim[0];
  if (mispalelim.size() > 1) c.right = mispalelim[1];
  c.empty = text::trim(c.left).empty() && text::trim(c.right).empty();
  return c;
}

}  // namespace kavlon::ui
