#pragma once
// ASCII letter case: the rule of texts whose case a protocol or the system decides (HTTP header
// names, URL schemes and hosts, file extensions, a provider's field values). Only A-Z and a-z
// are letters here; every other byte, UTF-8 sequences included, is left as it is.
// Pure functions; any thread.

#include <string>
#include <string_view>

namespace kavlon {

char ascii_lower(char c);
// `text` with A-Z turned into a-z.
std::string ascii_lower(std::string_view text);
// Equal once both are lowered as above.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kavlon
