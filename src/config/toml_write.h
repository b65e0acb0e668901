#pragma once
// The TOML text of a configuration, as the program writes it. Both layouts put the keys of
// each record in declaration order, plain keys before sub-tables, each table after its parent
// and before the parent's next sibling, one empty line before every header. They differ only
// in arrays of values: compact keeps them on the key's line, pretty puts each of two or more
// elements on its own line, indented by four spaces and followed by ",".
//
// Pure functions working in memory: the Owner Center calls the compact form every frame.

#include <string>
#include <string_view>

#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::config {

enum class TomlLayout { pretty, compact };

// The whole document. Never fails for a value an AppConfig can hold (non-finite floats and
// unsigned values above the signed 64-bit range included); the Result is for callers that
// treat writing like any other step of a save.
Result<std::string> write_toml(const AppConfig& config, TomlLayout layout);

// One string value in the first form that can hold it: "basic", 'literal', """multi-line
// basic""", '''multi-line literal''', else an escaped basic string (multi-line when it holds a
// line feed). A multi-line form holding a line feed begins with one after its delimiter.
std::string toml_string_value(std::string_view text);

// Floats: whole numbers end in ".0", other values are the shortest plain decimal that reads
// back to the same value at the field's own width, never in exponent form; nan, -nan, inf,
// -inf.
std::string toml_float_value(double value);
std::string toml_float_value(float value);

}  // namespace kavlon::config
