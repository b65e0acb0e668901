/*
 * Builds configuration records from a parsed JSON value, recursing from record to field to nested
 * record or list. Field tables supply the keys, order and types, so one set of templates serves
 * every record. The first mismatch leaves by exception, which the entry function turns into an
 * error result, so a caller gets either a whole record or one message. The value is taken over and
 * its strings are moved out.
 */
#include "remote/config_from_json.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/float_narrow.h"
#include "base/json_strict.h"
#include "config/json_enums.h"

namespace kavlon::remote {
namespace {

using config::ConfigEnum;
using config::ConfigRecord;
using config::RecordMeta;
using Json = nlohmann::json;

// The two unsigned 64-bit fields that count things in memory name their type "usize".
template <ConfigRecord R>
constexpr bool is_size_field(std::string_view key) {
  // Affects only the type word in error texts: both words stand for the same 64-bit range.
  if constexpr (std::is_same_v<R, config::WeatherConfig>) return key == "max_periods";
  if constexpr (std::is_same_v<R, config::ExperimentalConfig>) return key == "native_inline_queue";
  return false;
}

// Holds one piece of state, the redaction flag, which a failure leaves as it was at that moment.
// Use a fresh reader for each document.
class Reader {
 public:
  // Accepts an object, matched by key, or an array, matched by position. The record is built aside
  // and moved to `out` last, so a failure leaves `out` untouched.
  template <ConfigRecord R>
  void read_record(Json&& value, R& out) {
    constexpr std::size_t n = config::field_count<R>;
    // While the remote-management section is read, strings stay out of the texts.
    const bool redact_before = redact_strings_;
    // Set before the value's type is checked, so a plain string standing in place of the whole
    // section is redacted too. Nested records inherit the flag.
    if constexpr (std::is_same_v<R, config::RemoteManagementConfig>) redact_strings_ = true;
    R result{};  // the record's defaults, for every field the value does not give
    if (value.is_object()) {
      std::array<bool, n> seen{};
      for (auto& [key, member] : value.get_ref<Json::object_t&>()) {  // ascending byte order
        const std::size_t index = R::key_index(key);
        if (index >= n) continue;  // no field: dropped unread
        // An explicit null counts as given: it satisfies the required check, but the field's own
        // reader must still accept it.
        seen[index] = true;
        read_field<R>(index, std::move(member), result);
      }
      // Runs after the members are read, so a bad value is reported ahead of a missing key. The
      // counter relies on for_each_field visiting fields in key_index order.
      if constexpr (RecordMeta<R>::all_required) {
        std::size_t i = 0;
        config::for_each_field<R>([&](const auto& desc) {
          if (!seen[i++]) json::fail("missing field `" + std::string(desc.key) + "`");
        });
      }
    } else if (value.is_array()) {
      auto& elements = value.get_ref<Json::array_t&>();
      // With three fields, a two-element array leaves the third at its default, or fails if all
      // are required. Four elements fail after the first three have been read, so a bad element is
      // reported before the length.
      for (std::size_t i = 0; i < n && i < elements.size(); ++i) read_field<R>(i, std::move(elements[i]), result);
      if (RecordMeta<R>::all_required && elements.size() < n) {
        json::fail("invalid length " + std::to_string(elements.size()) + ", expected " + config::record_text<R>() +
                   " with " + std::to_string(n) + " elements");
      }
      if (elements.size() > n) {
        json::fail("invalid length " + std::to_string(elements.size()) + ", expected fewer elements in array");
      }
    } else {
      fail_type(value, config::record_text<R>());
    }
    redact_strings_ = redact_before;
    out = std::move(result);
  }

 private:
  template <ConfigRecord R>
  void read_field(std::size_t index, Json&& value, R& record) {
    // Turns the run-time index into a typed member, so the right branch of `read` is picked at
    // compile time.
    config::visit_field<R>(index, [&](const auto& desc) {
      auto& field = record.*desc.member;
      if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, std::uint64_t>) {
        if (is_size_field<R>(desc.key)) {
          field = read_unsigned(value, std::numeric_limits<std::uint64_t>::max(), "usize");
          return;
        }
      }
      read(std::move(value), field);
    });
  }

  // Nothing is coerced between kinds: "5" is no number, and 1.0 is refused for an integer field.
  // Only integers given for a float field are converted.
  template <typename T>
  void read(Json&& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) fail_type(value, "a boolean");
      out = value.get<bool>();
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      out = static_cast<std::uint8_t>(read_unsigned(value, 0xFF, "u8"));
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      out = static_cast<std::uint32_t>(read_unsigned(value, 0xFFFFFFFF, "u32"));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      out = read_unsigned(value, std::numeric_limits<std::uint64_t>::max(), "u64");
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      // Must come first, because is_number_integer is also true for unsigned values.
      // 9223372036854775808, one above the signed maximum, is refused here instead of wrapping to
      // a negative.
      if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail_value(value, "i64");
        out = static_cast<std::int64_t>(u);
      } else if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
      } else {
        fail_type(value, "i64");
      }
    } else if constexpr (std::is_same_v<T, double>) {
      if (value.is_number_unsigned()) out = static_cast<double>(value.get<std::uint64_t>());
      else if (value.is_number_integer()) out = static_cast<double>(value.get<std::int64_t>());
      else if (value.is_number_float()) out = value.get<double>();
      else fail_type(value, "f64");
    } else if constexpr (std::is_same_v<T, float>) {
      // Integers round straight to the nearest float, not through a double (no double rounding).
      if (value.is_number_unsigned()) out = static_cast<float>(value.get<std::uint64_t>());
      else if (value.is_number_integer()) out = static_cast<float>(value.get<std::int64_t>());
      else if (value.is_number_float()) out = narrow_to_float(value.get<double>());
      else fail_type(value, "f32");
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value.is_string()) fail_type(value, "a string");
      out = std::move(value.get_ref<std::string&>());
    } else if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<SharedText>>) {
      // Null clears the field even if its default holds a text; leaving the key out keeps that
      // default.
      if (value.is_null()) {
        out.reset();
      } else {
        if (!value.is_string()) fail_type(value, "a string");
        out = std::move(value.get_ref<std::string&>());
      }
    } else if constexpr (ConfigEnum<T>) {
      auto read = config::json_read_enum<T>(std::move(value));
      if (!read) json::fail(read.error());
      out = *read;
    } else if constexpr (config::is_vector<T>::value) {
      if (!value.is_array()) fail_type(value, "a sequence");
      auto& elements = value.get_ref<Json::array_t&>();
      // A given list replaces the default list whole, with no merging; an empty array therefore
      // empties it.
      T list;
      list.reserve(elements.size());
      for (auto& element : elements) {
        typename T::value_type item{};
        read(std::move(element), item);
        list.push_back(std::move(item));
      }
      out = std::move(list);
    } else {
      static_assert(ConfigRecord<T>, "no JSON reading for this field type");
      // The nested record starts from its own type's defaults, not from what the enclosing record
      // had put in this member.
      read_record(std::move(value), out);
    }
  }

  // For a "u8" field, 256 and -1 are invalid values, while 1.5 or a string is an invalid type.
  std::uint64_t read_unsigned(const Json& value, std::uint64_t max, const char* word) const {
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u > max) fail_value(value, word);
      return u;
    }
    if (value.is_number_integer()) fail_value(value, word);  // negative
    fail_type(value, word);
  }

  std::string describe(const Json& value) const {
    if (redact_strings_ && value.is_string()) return "string \"<redacted>\"";
    return json::describe_json_value(value);
  }
  [[noreturn]] void fail_type(const Json& value, std::string_view expected) const {
    json::fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
  }
  [[noreturn]] void fail_value(const Json& value, std::string_view expected) const {
    json::fail("invalid value: " + describe(value) + ", expected " + std::string(expected));
  }

  bool redact_strings_ = false;
};

}  // namespace

// Only read errors become a result; other exceptions, such as running out of memory, pass through.
template <ConfigRecord R>
Result<R> config_record_from_json_value(nlohmann::json value) {
  R out{};
  try {
    Reader().read_record(std::move(value), out);
  } catch (const json::JsonReadError& e) {
    return make_error(e.message);
  }
  return out;
}

Result<config::AppConfig> config_from_json_value(nlohmann::json value) {
  return config_record_from_json_value<config::AppConfig>(std::move(value));
}

// The template's body lives in this source file, so other files can link only against the
// instances listed here. A new record needs a line if it is to be read on its own; as part of a
// listed record it needs none.
#define KAVLON_RECORD_READER(R) template Result<config::R> config_record_from_json_value<config::R>(nlohmann::json);
KAVLON_RECORD_READER(AppConfig)
KAVLON_RECORD_READER(ExternalDisplayConfig)
KAVLON_RECORD_READER(LocationConfig)
KAVLON_RECORD_READER(ZmanimConfig)
KAVLON_RECORD_READER(ServiceRule)
KAVLON_RECORD_READER(ServicesConfig)
KAVLON_RECORD_READER(ClassItem)
KAVLON_RECORD_READER(ClassesConfig)
KAVLON_RECORD_READER(AlertsConfig)
KAVLON_RECORD_READER(FontConfig)
KAVLON_RECORD_READER(UiConfig)
KAVLON_RECORD_READER(BrandingConfig)
KAVLON_RECORD_READER(OverridesConfig)
KAVLON_RECORD_READER(DatasetsConfig)
KAVLON_RECORD_READER(WeatherConfig)
KAVLON_RECORD_READER(PaymentAccountConfig)
KAVLON_RECORD_READER(PaymentsConfig)
KAVLON_RECORD_READER(RemoteManagementConfig)
KAVLON_RECORD_READER(ExperimentalConfig)
KAVLON_RECORD_READER(ContentConfig)
#undef KAVLON_RECORD_READER

}  // namespace kavlon::remote
