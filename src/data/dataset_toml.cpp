/*
 * Turns raw bytes into a TOML table and reads optional top-level values from it, with failures
 * carried as text in the Result. A caller parses once, then asks the table for each key it knows.
 * An absent key is a success holding an empty optional, so callers have to check both the Result
 * and the optional inside it.
 */
#include "data/dataset_toml.h"

#include <variant>

#include "base/utf8.h"
#include "config/toml_parse.h"

namespace kavlon::data::toml_read {

namespace {

// These words appear only in error messages; a type without a case of its own reads "nothing".
std::string type_name(toml::node_type t) {
  switch (t) {
    case toml::node_type::table: return "table";
    case toml::node_type::array: return "array";
    case toml::node_type::string: return "string";
    case toml::node_type::integer: return "integer";
    case toml::node_type::floating_point: return "float";
    case toml::node_type::boolean: return "boolean";
    case toml::node_type::date: return "date";
    case toml::node_type::time: return "time";
    case toml::node_type::date_time: return "date-time";
    default: return "nothing";
  }
}

std::string position(const toml::source_region& src) {
  return "line " + std::to_string(src.begin.line) + ", column " + std::to_string(src.begin.column);
}

}  // namespace

Result<toml::table> parse_document(std::string_view bytes) {
  // Checked before parsing, so bad encoding gets its own message, which carries no position.
  if (!is_valid_utf8(bytes)) return make_error("stream did not contain valid UTF-8");
  auto parsed = config::parse_toml(bytes);
  if (const auto* failure = std::get_if<config::TomlParseFailure>(&parsed)) {
    if (failure->at.line == 0) return make_error(failure->description);
    return make_error(failure->description + " at line " + std::to_string(failure->at.line) + ", column " +
                      std::to_string(failure->at.column));
  }
  return std::get<toml::table>(std::move(parsed));
}

Result<std::optional<std::string>> optional_text(const toml::table& doc, std::string_view key) {
  const toml::node* node = doc.get(key);
  if (!node) return std::optional<std::string>{};
  // Nothing is converted: the integer 5 is an error here, not the text "5".
  if (auto s = node->as_string()) return std::optional<std::string>{s->get()};
  return make_error("invalid type: " + type_name(node->type()) + ", expected a string for key `" + std::string(key) +
                    "` at " + position(node->source()));
}

Result<std::optional<std::vector<std::string>>> optional_text_list(const toml::table& doc, std::string_view key) {
  using Out = std::optional<std::vector<std::string>>;
  const toml::node* node = doc.get(key);
  if (!node) return Out{};
  const toml::array* arr = node->as_array();
  if (!arr) {
    return make_error("invalid type: " + type_name(node->type()) + ", expected a sequence for key `" +
                      std::string(key) + "` at " + position(node->source()));
  }
  std::vector<std::string> items;
  for (const toml::node& item : *arr) {
    auto s = item.as_string();
    if (!s) {
      // One wrong item rejects the whole list, and the position given is that item's, not the
      // array's.
      return make_error("invalid type: " + type_name(item.type()) + ", expected a string in `" + std::string(key) +
                        "` at " + position(item.source()));
    }
    items.push_back(s->get());
  }
  // An empty array gives a present but empty list, which callers can tell from an absent key.
  return Out{std::move(items)};
}

}  // namespace kavlon::data::toml_read
