#pragma once
// Small text helpers shared by the dataset, cleaning and status code. White space and its trims
// are base/white_space.h's; UTF-8 checks and repair are base/utf8.h's.

#include <string>
#include <string_view>
#include <vector>

namespace kavlon::data {

// Pieces between "\n", each with one trailing "\r" removed.
std::vector<std::string_view> split_lines(std::string_view text);
std::string join_lines(const std::vector<std::string_view>& lines, std::size_t first = 0,
                       std::size_t last = std::string_view::npos);

// Whether the line, with its leading white space removed, begins with `prefix`.
bool line_starts_with(std::string_view line, std::string_view prefix);

// Replaces every occurrence of `from` (non-empty) with `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace kavlon::data
