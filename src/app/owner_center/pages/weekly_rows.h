#pragma once
// The rows of one yahrzeit box as its editor shows them: the stored text split at every line
// break, empty pieces kept, and joined back the same way, so the text is the only record.

#include <string>
#include <string_view>
#include <vector>

namespace kavlon::owner {

// "" gives one empty row; a text ending in a line break gives a last empty row.
std::vector<std::string> split_rows(std::string_view text);
// The rows joined with "\n"; join_rows(split_rows(t)) == t.
std::string join_rows(const std::vector<std::string>& rows);

}  // namespace kavlon::owner
