#pragma once
// Reading the configuration's enumerations from JSON values (the form the companion service
// sends). A value is accepted as
//   - a string naming the value ("english"; aliases such as "770" and "i_frame" included), or
//   - an object with exactly one member whose key names the value and whose value is null
//     ({"english": null}).
// Names match exactly, case included. Errors are one-line texts the remote client passes on:
//   unknown variant `English`, expected `hebrew` or `english`
//   invalid value: map, expected map with a single key
//   invalid type: integer `1`, expected unit
//   invalid type: integer `5`, expected string or map
//
// Pure; any thread. The record readers themselves belong to the remote client. Values are
// described in errors as the shared strict JSON reader describes them (base/json_strict.h).

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_strict.h"
#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::config {

// Matches `name` against E's accepted names. On a match, returns the value with the member
// value that came with the name (unread: the caller decides what it may be); otherwise the
// unknown-variant error (and the member value is dropped).
template <ConfigEnum E>
Result<std::pair<E, std::optional<nlohmann::json>>> json_enum_tag(
    std::string_view name, std::optional<nlohmann::json> member) {
  if (auto value = enum_from_name<E>(name)) return std::pair{*value, std::move(member)};
  return make_error(unknown_variant_message<E>(name));
}

// Reads E from an object with exactly one member, whose value must be null.
template <ConfigEnum E>
Result<E> json_enum_object(nlohmann::json object) {
  if (!object.is_object() || object.size() != 1) {
    return make_error("invalid value: map, expected map with a single key");
  }
  auto member = object.begin();
  auto tag = json_enum_tag<E>(member.key(), std::move(member.value()));
  if (!tag) return make_error(tag.error());
  const std::optional<nlohmann::json>& value = tag->second;
  if (value && !value->is_null()) return make_error(json::invalid_type_message(*value, "unit"));
  return tag->first;
}

// E's JSON reader (the "deserialize" of every configuration enumeration): a string or a
// one-member object, anything else is an invalid-type error expecting "string or map".
template <ConfigEnum E>
Result<E> json_read_enum(nlohmann::json value) {
  if (value.is_string()) {
    auto tag = json_enum_tag<E>(value.get_ref<const std::string&>(), std::nullopt);
    if (!tag) return make_error(tag.error());
    return tag->first;
  }
  if (value.is_object()) return json_enum_object<E>(std::move(value));
  return make_error(json::invalid_type_message(value, "string or map"));
}

}  // namespace kavlon::config
