/*
 * Parses JSON text into a document and reads typed values and records out of it, throwing
 * JsonReadError at the first problem. While the library builds the DOM, a callback follows the
 * current place and notes keys that an object repeats. Nodes later rebuild the same places step by
 * step, so a record can look up the repeats of its own object. Both sides must therefore spell a
 * place alike, which they do by sharing append_segment().
 */
#include "base/json_strict.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include "base/shown_value.h"

namespace kavlon::json {
namespace {

// One segment of a JSON Pointer: "~" and "/" escaped, so every place has one spelling.
void append_segment(std::string& place, std::string_view key) {
  // Key "a/b" becomes "/a~1b", which cannot be confused with member "b" of member "a", spelled
  // "/a/b".
  place += '/';
  for (char c : key) {
    if (c == '~') place += "~0";
    else if (c == '/') place += "~1";
    else place += c;
  }
}

// Every container open while parsing: its place and, for an object, the keys seen so far.
struct OpenContainer {
  bool is_object = false;
  std::size_t place_length = 0;  // length of the place before this container's own segment
  std::size_t next_index = 0;    // arrays: index of the next element
  std::set<std::string, std::less<>> keys;
};

// Follows the parse events with a stack of open containers. In {"a":[{"x":1,"x":2}]} the place
// grows from "" to "/a" to "/a/0"; the second "x" is then noted under "/a/0", and each closing
// bracket cuts the place back.
class StrictParse {
 public:
  explicit StrictParse(JsonDocument& document) : document_(document) {}

  bool on_event(nlohmann::json::parse_event_t event, Json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // With 128 containers open, the 129th is refused before it is pushed. The exception leaves
        // the library's parser through this callback.
        if (open_.size() >= kMaxJsonNesting) {
          fail("JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
        }
        // enter_value() runs before the push, so the new container's segment is named by its
        // parent, not by itself.
        open_.push_back(OpenContainer{event == Event::object_start, enter_value(), 0, {}});
        break;
      case Event::object_end:
      case Event::array_end:
        place_.resize(open_.back().place_length);
        open_.pop_back();
        break;
      case Event::key: {
        OpenContainer& object = open_.back();
        const auto& key = parsed.get_ref<const std::string&>();
        if (!object.keys.insert(key).second) {
          auto& repeated = document_.repeated_keys[place_];
          // A key given three times is still listed once.
          if (std::find(repeated.begin(), repeated.end(), key) == repeated.end()) repeated.push_back(key);
        }
        // Kept until the value's own event arrives, which needs it for the segment.
        key_ = key;
        break;
      }
      case Event::value:
        leave_value(enter_value());
        break;
    }
    // Returning true keeps the value in the DOM; nothing is filtered out here.
    return true;
  }

 private:
  // Appends the segment of the value that starts now; returns the place's length before it.
  std::size_t enter_value() {
    const std::size_t before = place_.size();
    // The outermost value has no parent and so the empty place, the same one decode_json() gives
    // its root node.
    if (open_.empty()) return before;
    OpenContainer& parent = open_.back();
    if (parent.is_object) append_segment(place_, key_);
    else append_segment(place_, std::to_string(parent.next_index++));
    return before;
  }
  void leave_value(std::size_t before) { place_.resize(before); }

  JsonDocument& document_;
  std::vector<OpenContainer> open_;
  std::string place_;
  std::string key_;
};

// Names the lexer gives its tokens, as they may follow "; expected " in a syntax error.
constexpr std::array<std::string_view, 16> kTokenNames = {
    "<uninitialized>", "true literal", "false literal", "null literal", "string literal", "number literal",
    "'['", "'{'", "']'", "'}'", "':'", "','", "<parse error>", "end of input", "'[', '{', or a literal",
    "unknown token"};

}  // namespace

// Value-returning readers end in a call to this without a return statement, which is sound only
// because it always throws.
void fail(std::string message) { throw JsonReadError{std::move(message)}; }

std::string describe_json_value(const Json& value) {
  using Type = Json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
    case Type::number_unsigned: return "integer `" + value.dump() + "`";
    case Type::number_float: return "floating point `" + value.dump() + "`";
    case Type::string: return "string " + quoted_literal(value.get_ref<const std::string&>());
    case Type::array: return "sequence";
    case Type::object: return "map";
    case Type::binary: return "byte array";
    case Type::discarded: return "unit value";
  }
  return "unit value";
}

std::string invalid_type_message(const Json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

std::string json_library_message(std::string_view what) {
  std::string text(what);
  if (const auto close = text.find("] "); text.starts_with("[json.exception") && close != std::string::npos) {
    text.erase(0, close + 2);
  }
  // "...; last read: '<the text read>'[; expected <token>]": drop the quotation.
  if (const auto quote = text.find("; last read: '"); quote != std::string::npos) {
    // Only a known token name at the very end is kept. Searching for "; expected " alone could
    // match inside the quoted input and carry part of it into the message. So "unexpected '}';
    // last read: '1}'; expected end of input" becomes "unexpected '}'; expected end of input".
    std::string expected;
    for (std::string_view name : kTokenNames) {
      const std::string suffix = "; expected " + std::string(name);
      if (text.size() >= suffix.size() && text.ends_with(suffix) && text.size() - suffix.size() > quote) {
        expected = suffix;
        break;
      }
    }
    text.resize(quote);
    text += expected;
  }
  return text;
}

JsonDocument parse_json_document(std::string_view text) {
  JsonDocument document;
  StrictParse parse(document);
  try {
    document.root = Json::parse(
        text.begin(), text.end(),
        [&parse](int, nlohmann::json::parse_event_t event, Json& parsed) { return parse.on_event(event, parsed); });
  } catch (const nlohmann::json::exception& e) {
    // Catches library errors only; a JsonReadError from the nesting check passes through with its
    // text unchanged.
    fail(json_library_message(e.what()));
  }
  return document;
}

const std::vector<std::string>& JsonNode::repeated_keys() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<std::string> none;
  // In {"a":{"x":1,"x":2},"a":5} the place "/a" has a note, but the value that remained there is
  // 5, which has no keys.
  if (!value_->is_object()) return none;
  const auto it = document_->repeated_keys.find(place_);
  return it == document_->repeated_keys.end() ? none : it->second;
}

JsonNode JsonNode::member(const std::string& key) const {
  std::string place = place_;
  append_segment(place, key);
  return JsonNode(*document_, value_->at(key), std::move(place));
}

JsonNode JsonNode::element(std::size_t index) const {
  std::string place = place_;
  append_segment(place, std::to_string(index));
  return JsonNode(*document_, value_->at(index), std::move(place));
}

// Keeps a view of `fields`, not a copy, so the caller's array must outlive the record.
JsonRecord::JsonRecord(const JsonNode& node, std::string_view name, std::span<const JsonField> fields)
    : node_(node), name_(name), fields_(fields) {
  const Json& value = node.value();
  if (value.is_array()) {
    if (value.size() > fields.size()) {
      fail("invalid length " + std::to_string(value.size()) + ", expected fewer elements in array");
    }
    // A shorter array is accepted at this point; required() fails later if a field it needs lies
    // past the end.
    return;
  }
  if (!value.is_object()) fail(invalid_type_message(value, "struct " + name_));
  const auto& repeated = node.repeated_keys();
  const auto given_twice = [&](std::string_view key) {
    // An empty alias means the field has none. Without this test an object repeating the key ""
    // would make each such field look duplicated.
    return !key.empty() && std::find(repeated.begin(), repeated.end(), key) != repeated.end();
  };
  for (const JsonField& field : fields) {
    const bool both = !field.alias.empty() && value.contains(std::string(field.key)) &&
                      value.contains(std::string(field.alias));
    if (both || given_twice(field.key) || given_twice(field.alias)) {
      fail("duplicate field `" + std::string(field.key) + "`");
    }
  }
}

std::optional<JsonNode> JsonRecord::optional(std::size_t index) const {
  const Json& value = node_.value();
  if (value.is_array()) {
    if (index < value.size()) return node_.element(index);
    return std::nullopt;
  }
  const JsonField& field = fields_[index];
  // The constructor refused objects holding both keys, so at most one of the two can match.
  for (std::string_view key : {field.key, field.alias}) {
    if (key.empty()) continue;
    const std::string name(key);
    if (value.contains(name)) return node_.member(name);
  }
  return std::nullopt;
}

JsonNode JsonRecord::required(std::size_t index) const {
  if (auto node = optional(index)) return *node;
  const std::size_t n = fields_.size();
  if (node_.value().is_array()) {
    fail("invalid length " + std::to_string(node_.value().size()) + ", expected struct " + name_ + " with " +
         std::to_string(n) + (n == 1 ? " element" : " elements"));
  }
  // Reached only for objects, since the constructor lets nothing but arrays and objects through.
  fail("missing field `" + std::string(fields_[index].key) + "` in struct " + name_);
}

std::string read_json_string(const JsonNode& node) {
  if (!node.value().is_string()) fail(invalid_type_message(node.value(), "a string"));
  return node.value().get<std::string>();
}

bool read_json_bool(const JsonNode& node) {
  if (!node.value().is_boolean()) fail(invalid_type_message(node.value(), "a boolean"));
  return node.value().get<bool>();
}

std::int64_t read_json_i64(const JsonNode& node) {
  const Json& v = node.value();
  // Must come before the is_number_integer() test, which is true for unsigned values too. The
  // parser stores 5 as unsigned and -5 as signed; 9223372036854775808 is one above the i64 range
  // and fails here.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) fail("invalid value: " + describe_json_value(v) + ", expected i64");
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  fail(invalid_type_message(v, "i64"));
}

std::uint64_t read_json_u64(const JsonNode& node) {
  const Json& v = node.value();
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  // Unsigned values have returned already, so a parsed integer arriving here was written with a
  // minus sign.
  if (v.is_number_integer()) fail("invalid value: " + describe_json_value(v) + ", expected u64");
  fail(invalid_type_message(v, "u64"));
}

}  // namespace kavlon::json
