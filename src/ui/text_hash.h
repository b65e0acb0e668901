#pragma once
// Change detection for texts: SipHash-1-3 with zero keys over the UTF-8 bytes followed by one
// 0xFF byte. Never stored on disk.

#include <cstdint>
#include <string_view>

namespace kavlon::ui {

std::uint64_t compute_text_hash(std::string_view text);

}  // namespace kavlon::ui
