#pragma once
// Reading a configuration from the JSON value the companion service sends (the `config` of a
// protocol-1 reply, the `value` of a protocol-2 one). The board's own JSON form
// (config/json_write.h) is always accepted; so is more:
//   - a record as an object (keys visited in ascending byte order, as the value holds them;
//     keys that are no field, in any letter case, skipped unread whatever they hold) or as an
//     array of its fields in declaration order;
//   - a field the value does not give takes the record's built-in default (never the running
//     configuration's value); only the two keys of a class item are required;
//   - an enumeration as its name, an alias ("770", "i_frame", "stream_vu_direct_hls") or an
//     object with the name as its only key and null as its value.
// Numbers must fit their field: an integer field refuses a fraction (2.5, 300.0), a negative
// value for an unsigned field or a value beyond its width; a float or double field takes any
// number. Null stands for nothing except an absent optional string.
//
// The first failure ends the read, so of several faults the one under the smallest key is
// reported; the text names neither a position nor a path:
//   invalid type: boolean `true`, expected f64
//   invalid value: integer `256`, expected u8
//   invalid length 23, expected fewer elements in array
//   missing field `time`
//   unknown variant `English`, expected `hebrew` or `english`
// Type words: u8, u32, u64, usize (max_periods, native_inline_queue), i64, f32, f64. Inside the
// remote-management section a misplaced string is not quoted (it may be a credential).
//
// Pure; any thread.

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "config/app_config.h"
#include "config/fields.h"

namespace kavlon::remote {

// The whole configuration. The value is consumed: strings and lists move into the record.
Result<config::AppConfig> config_from_json_value(nlohmann::json value);

// One section record (config::LocationConfig, config::ClassItem, ...), read the same way.
template <config::ConfigRecord R>
Result<R> config_record_from_json_value(nlohmann::json value);

}  // namespace kavlon::remote
