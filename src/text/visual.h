#pragma once
// Visual order for Hebrew text. The GUI toolkit lays glyphs strictly left to right, so every
// Hebrew line is handed to it already reordered by the bidirectional algorithm.

#include <string>
#include <string_view>

namespace kavlon::text {

// Turns a logical UTF-8 text into the order its glyphs appear on screen, left to right.
// Texts without a Hebrew letter come back unchanged. Each line (split at '\n') is its own
// paragraph whose direction comes from its first strong character. Only ( ) < > [ ] { } « »
// ‹ › are mirrored, and only inside right-to-left runs. Pure; callable from any thread.
std::string visual(std::string_view logical);

}  // namespace kavlon::text
