/*
 * Cuts a text at its line breaks and glues the pieces back.
 */
#include "app/owner_center/pages/weekly_rows.h"

namespace kavlon::owner {

std::vector<std::string> split_rows(std::string_view text) {
  std::vector<std::string> rows;
  while (true) {
    const std::size_t brk = text.find('\n');
    rows.emplace_back(text.substr(0, brk));
    // The piece is stored before this test, so the text after the last break becomes a row too.
    if (brk == std::string_view::npos) return rows;
    text.remove_prefix(brk + 1);
  }
}

std::string join_rows(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

}  // namespace kavlon::owner
