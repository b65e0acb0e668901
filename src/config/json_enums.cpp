/*
 * Turns a JSON value into the short phrase that type errors quote, and builds the full one-line
 * message around it. String values pass through an escaping step first, so a line break or control
 * character in the input stays inside the single line. Arrays, objects and binary values are named
 * by kind only, and their contents do not reach the message.
 */
#include "config/json_enums.h"

#include <cstdio>

namespace kavlon::config {
namespace {

// A string as a Rust-style debug literal: quoted, with quotes, backslashes and control
// characters escaped, other characters as they are.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  // The unsigned type matters: bytes of a multi-byte UTF-8 character are 0x80 or more and, where
  // plain char is signed, would compare below 0x20 and be escaped one by one.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
    case Type::number_unsigned: return "integer `" + value.dump() + "`";
    case Type::number_float: return "floating point `" + value.dump() + "`";
    case Type::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case Type::array: return "sequence";
    case Type::object: return "map";
    case Type::binary: return "byte array";
    case Type::discarded: return "unit value";
  }
  return "unit value";
}

std::string invalid_type_message(const nlohmann::json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

}  // namespace kavlon::config
