#pragma once
// Internal to the dataset readers: the strict TOML reading that the per-day files share.
// Only .cpp files include this; no toml++ type leaves the data library.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "base/result.h"

namespace kavlon::data::toml_read {

// Checks UTF-8, then parses (through config's one TOML entry, with its nesting bound). A key
// given twice, invalid TOML or too deep a nesting is an error with its position.
Result<toml::table> parse_document(std::string_view bytes);

// A top-level text value; absent stays absent, any other type is an error naming the key.
Result<std::optional<std::string>> optional_text(const toml::table& doc, std::string_view key);
// A top-level array of texts; same rules.
Result<std::optional<std::vector<std::string>>> optional_text_list(const toml::table& doc, std::string_view key);

}  // namespace kavlon::data::toml_read
