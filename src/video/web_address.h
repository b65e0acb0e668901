#pragma once
// The one gate between a configured or resolved stream address and an outside program.
// Addresses may come from the companion service, so only web addresses are ever handed to
// yt-dlp, ffmpeg or a player: anything else (a local file, another protocol, a text beginning
// with "-" that the program would read as an option) is refused with one clear message.

#include <string_view>

#include "base/result.h"

namespace kavlon::video {

inline constexpr std::string_view kNotWebAddressText = "Stream address must begin with http:// or https://";

// True when the text begins with "http://" or "https://" in any letter case. Pure.
bool is_web_address(std::string_view address);

// Success for a web address, else the error kNotWebAddressText.
Result<void> check_web_address(std::string_view address);

}  // namespace kavlon::video
