#pragma once
// Strict reading of JSON text that comes from outside (a web service's reply) into our records.
//
// Two things the plain nlohmann DOM does not give, and which every outside reply needs:
//   - a key given twice in one object: the DOM silently keeps the last member. Here the parse
//     notes every object that repeated a key; a record read from such an object fails with
//     "duplicate field `key`", while a value read as "any JSON" (a configuration carried inside
//     a reply) keeps the last member, as the DOM does.
//   - nesting: copying, comparing and writing a DOM recurse once per level. Text nested deeper
//     than kMaxJsonNesting is refused while it is parsed, before any deeper level is built.
//
// Records are read from an object by key (keys the record does not name are ignored) or, in
// the positional form, from an array holding the fields in order. The texts name the problem:
//   "invalid type: string \"x\", expected u64"      (describe_json_value names what was found)
//   "invalid value: integer `-1`, expected u64"
//   "missing field `forecast` in struct NwsPointsProperties"
//   "duplicate field `board_id`"
//   "invalid length 1, expected struct NwsPointsProperties with 2 elements"
//   "invalid length 3, expected fewer elements in array"
//   "parse error at line 1, column 7: syntax error while parsing value - ..."
// A syntax error never quotes the text it stopped in: a reply may carry a credential.
//
// Pure; any thread. The readers throw JsonReadError inside and decode_json() turns it into the
// error of its Result, so a reader is written as straight-line code.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace kavlon::json {

using Json = nlohmann::json;

// Deepest nesting of arrays and objects accepted (the outermost value is level 1). Our deepest
// record, a configuration inside a sync reply, is 8 levels deep.
inline constexpr std::size_t kMaxJsonNesting = 128;

struct JsonReadError {
  std::string message;
};

[[noreturn]] void fail(std::string message);

// How texts name a value that was found: "null", "boolean `true`", "integer `-5`",
// "floating point `2.5`", "string \"a\\\"b\"" (a quoted_literal, base/shown_value.h: quotes,
// backslashes and control characters escaped, cut after 80 characters), "sequence", "map".
std::string describe_json_value(const Json& value);
// "invalid type: {describe_json_value(value)}, expected {expected}".
std::string invalid_type_message(const Json& value, std::string_view expected);

// A parsed text: its value and the objects that gave a key more than once.
class JsonDocument {
 public:
  Json root;
  // Keys given more than once, by the place of their object (see JsonNode), in the order in
  // which they were first repeated.
  std::map<std::string, std::vector<std::string>, std::less<>> repeated_keys;
};

// Parses the whole text: one JSON value, only white space after it, at most kMaxJsonNesting
// levels deep. Throws JsonReadError.
JsonDocument parse_json_document(std::string_view text);

// A value inside a document, with its place in it (a JSON Pointer), so a record read from it
// can ask whether its object repeated a key. Valid while the document lives.
class JsonNode {
 public:
  JsonNode(JsonDocument& document, Json& value, std::string place)
      : document_(&document), value_(&value), place_(std::move(place)) {}

  const Json& value() const { return *value_; }
  // Moves the value out, for a field that takes any JSON value (its repeated keys kept their
  // last member). The document holds null in its place afterwards.
  Json take() const { return std::move(*value_); }
  // Keys this object gave more than once; empty for any other value.
  const std::vector<std::string>& repeated_keys() const;

  // An object's member (which must exist) and an array's element (which must exist).
  JsonNode member(const std::string& key) const;
  JsonNode element(std::size_t index) const;

 private:
  JsonDocument* document_;
  Json* value_;
  std::string place_;
};

// A field of a record: its key and, where the record takes one, a second key for the same
// field. Both keys in one object count as the field given twice.
struct JsonField {
  std::string_view key;
  std::string_view alias = {};
};

// One record, from an object by key or from an array by position. Construction fails when the
// value is neither ("invalid type: ..., expected struct {name}"), when an array has more
// elements than the record has fields, or when the object gives a field twice.
class JsonRecord {
 public:
  JsonRecord(const JsonNode& node, std::string_view name, std::span<const JsonField> fields);

  // Field `index`; fails when it is absent.
  JsonNode required(std::size_t index) const;
  // Field `index`, or nullopt when absent (a null member is present: the caller decides).
  std::optional<JsonNode> optional(std::size_t index) const;

 private:
  JsonNode node_;
  std::string name_;
  std::span<const JsonField> fields_;
};

std::string read_json_string(const JsonNode& node);
bool read_json_bool(const JsonNode& node);
std::int64_t read_json_i64(const JsonNode& node);
std::uint64_t read_json_u64(const JsonNode& node);

// An array, each element read by `read_one(const JsonNode&)`.
template <typename T, typename F>
std::vector<T> read_json_sequence(const JsonNode& node, F&& read_one) {
  if (!node.value().is_array()) fail(invalid_type_message(node.value(), "a sequence"));
  std::vector<T> out;
  out.reserve(node.value().size());
  for (std::size_t i = 0; i < node.value().size(); ++i) out.push_back(read_one(node.element(i)));
  return out;
}

// A message of the JSON library without its "[json.exception....] " tag and without any
// quotation of the text it read.
std::string json_library_message(std::string_view what);

// Parses `text` and reads its value with `read(const JsonNode& root) -> T`; every failure of
// either step becomes the error text.
template <typename T, typename F>
Result<T> decode_json(std::string_view text, F&& read) {
  try {
    JsonDocument document = parse_json_document(text);
    return read(JsonNode(document, document.root, ""));
  } catch (const JsonReadError& e) {
    return make_error(e.message);
  } catch (const nlohmann::json::exception& e) {
    return make_error(json_library_message(e.what()));
  }
}

}  // namespace kavlon::json
