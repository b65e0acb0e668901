#pragma once
// Visual order for Hebrew text. The GUI toolkit lays glyphs strictly left to right, so every
// Hebrew line is handed to it already reordered by the bidirectional algorithm.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavlon::text {

// Turns a logical UTF-8 text into the order its glyphs appear on screen, left to right.
// Texts without a Hebrew letter come back unchanged. Each line (split at '\n') is its own
// paragraph whose direction comes from its first strong character. Only ( ) < > [ ] { } « »
// ‹ › are mirrored, and only inside right-to-left runs. Pure; callable from any thread.
std::string visual(std::string_view logical);

// One line of a wrapped paragraph: the bytes [begin, end) of the paragraph, starting and
// ending on character boundaries.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const LineSpan&) const = default;
};

// The lines of one paragraph (no line feed inside) that was wrapped in logical order, each in
// the order its glyphs appear on screen. Unlike visual() on each line, the embedding levels are
// resolved once over the whole paragraph, whose direction comes from its first strong
// character: every line keeps the paragraph's direction, and a neutral at a line's end (a
// colon, say) takes its side from the text that goes on in the next line, as UAX #9 breaks
// lines. Only then is each line reordered on its own. Without a Hebrew letter in the paragraph
// the lines come back as they are. Spans past the paragraph's end are cut to it. Pure.
std::vector<std::string> visual_lines(std::string_view paragraph, std::span<const LineSpan> lines);

}  // namespace kavlon::text
