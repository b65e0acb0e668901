/*
 * Arranges rectangles and text by arithmetic alone: nothing is drawn, no state outlives a call,
 * and text widths come from the caller's measuring function. Plain text takes one path: it is
 * split into paragraphs, each is wrapped into byte spans, and the spans are copied out as strings
 * or placed as lines. Styled runs are wrapped by separate code, since there a width depends on the
 * run and a line's height is known only once the line is complete.
 */
#include "gui/layout.h"

#include <algorithm>

#include "base/utf8.h"

namespace kavlon::gui {

namespace {

// Splits a word (bytes [begin, end) of `para`) wider than `width` into lines that fit (at
// least one character each); the last piece stays open as the current line.
void break_word(std::string_view para, std::size_t begin, std::size_t end, float width, const MeasureFn& measure,
                std::vector<text::LineSpan>& out, text::LineSpan& tail, float& tail_width) {
  text::LineSpan piece{begin, begin};
  float w = 0;
  for (std::size_t i = begin; i < end;) {
    const std::size_t n = decode_utf8_char(para, i).size;
    const float cw = measure(para.substr(i, n));
    // The test for a non-empty piece guarantees progress when a single character is wider than
    // `width`. With width 10 and characters 4 wide, "abcde" gives "ab" and "cd" in `out`, and "e"
    // stays in `tail` with width 4.
    if (piece.end > piece.begin && w + cw > width) {
      out.push_back(piece);
      piece = {i, i};
      w = 0;
    }
    piece.end = i + n;
    w += cw;
    i += n;
  }
  tail = piece;
  tail_width = w;
}

// The lines of one paragraph as byte spans of it: the spaces inside a line are kept, the ones
// at a break dropped.
std::vector<text::LineSpan> wrap_paragraph(std::string_view para, float width, const MeasureFn& measure) {
  std::vector<text::LineSpan> out;
  text::LineSpan line;
  float line_w = 0;
  bool open = false;
  std::size_t i = 0;
  while (true) {
    const std::size_t ws = para.find_first_not_of(' ', i);
    if (ws == std::string_view::npos) break;  // spaces at the end of a line are dropped
    std::size_t we = para.find(' ', ws);
    if (we == std::string_view::npos) we = para.size();
    const std::string_view spaces = para.substr(i, ws - i);
    // The next round starts at the end of this word, so the spaces after it are measured together
    // with the word that follows.
    i = we;
    const float ww = measure(para.substr(ws, we - ws));
    if (open) {
      const float sw = measure(spaces);
      // With width 5 and characters 1 wide, "ab cd ef" joins "cd" (2 + 1 + 2 = 5) but not "ef" (5
      // + 1 + 2 = 8), which starts a new line without its space.
      if (line_w + sw + ww <= width) {
        line.end = we;
        line_w += sw + ww;
        continue;
      }
      out.push_back(line);
      line_w = 0;
    }
    if (ww <= width) {
      line = {ws, we};
      line_w = ww;
    } else {
      break_word(para, ws, we, width, measure, out, line, line_w);
    }
    // Also set after a broken word: its last piece is an ordinary open line that the next word may
    // still join.
    open = true;
  }
  // Reached without any word too, so an empty paragraph or one of spaces still yields a line and
  // keeps its row.
  out.push_back(line);
  return out;
}

// Calls `each(paragraph, its lines)` for every paragraph of `text` (split at line feeds, a
// carriage return before one dropped), tabs counted as spaces.
void for_each_wrapped_paragraph(std::string_view text, float width, const MeasureFn& measure,
                                const std::function<void(std::string_view, std::span<const text::LineSpan>)>& each) {
  // Empty text has no paragraph at all, whereas "a\n" has two, the second one empty.
  if (text.empty()) return;
  // The fonts have no glyph for a tab, which would draw as a box: it counts as a space.
  std::string untabbed;
  if (text.find('\t') != std::string_view::npos) {
    untabbed.assign(text);
    std::replace(untabbed.begin(), untabbed.end(), '\t', ' ');
    // From here the views point into the local copy, so what `each` receives is valid only during
    // the call.
    text = untabbed;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    const std::vector<text::LineSpan> lines = wrap_paragraph(para, width, measure);
    each(para, lines);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

}  // namespace

// Works in two passes, because a remainder's length is known only after the other sizes and the
// gaps are summed. For a length of 100 and a gap of 10, fixed 20, relative 0.25 and one remainder
// use 20 + 25 + 20 = 65, so the remainder gets 35 and the items start at 0, 30 and 65.
std::vector<Rect> compute_strip(Rect area, Axis axis, std::span<const StripSize> sizes, float gap) {
  const bool horiz = axis == Axis::horizontal;
  const float total = horiz ? area.width() : area.height();
  float used = 0;
  int remainders = 0;
  for (const StripSize& s : sizes) {
    switch (s.kind) {
      case StripSize::Kind::fixed: used += s.value; break;
      case StripSize::Kind::relative: used += s.value * total; break;
      case StripSize::Kind::remainder: ++remainders; break;
    }
  }
  // The size is unsigned: without the check, no items would give a huge gap count instead of -1.
  if (!sizes.empty()) used += gap * static_cast<float>(sizes.size() - 1);
  // When the other items already overfill the area, remainders shrink to zero and the later items
  // run past its end.
  const float rem = remainders > 0 ? std::max(total - used, 0.0f) / static_cast<float>(remainders) : 0.0f;
  std::vector<Rect> out;
  out.reserve(sizes.size());
  float pos = horiz ? area.min.x : area.min.y;
  for (const StripSize& s : sizes) {
    float len = 0;
    switch (s.kind) {
      case StripSize::Kind::fixed: len = s.value; break;
      case StripSize::Kind::relative: len = s.value * total; break;
      case StripSize::Kind::remainder: len = rem; break;
    }
    len = std::max(len, 0.0f);
    out.push_back(horiz ? Rect{{pos, area.min.y}, {pos + len, area.max.y}} : Rect{{area.min.x, pos}, {area.max.x, pos + len}});
    pos += len + gap;
  }
  return out;
}

std::vector<std::string> wrap_lines(std::string_view text, float width, const MeasureFn& measure) {
  std::vector<std::string> out;
  for_each_wrapped_paragraph(text, width, measure, [&](std::string_view para, std::span<const text::LineSpan> lines) {
    for (const text::LineSpan& l : lines) out.emplace_back(para.substr(l.begin, l.end - l.begin));
  });
  return out;
}

std::string truncate_to_width(std::string_view text, float width, const MeasureFn& measure) {
  if (measure(text) <= width) return std::string(text);
  const float ew = measure(kEllipsis);
  std::size_t keep = 0;
  float w = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = decode_utf8_char(text, i).size;
    const float cw = measure(text.substr(i, n));
    // Room for the ellipsis is reserved at each step. With width 10 and every character and the
    // ellipsis 3 wide, "abcdef" keeps "ab" (6 + 3 = 9). If not even one character fits, the
    // ellipsis alone is returned, however wide it is.
    if (w + cw + ew > width) break;
    w += cw;
    i += n;
    keep = i;
  }
  std::string out(text.substr(0, keep));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out.append(kEllipsis);
  return out;
}

TextBlock layout_text(std::string_view text, float width, Align align, float line_height, const MeasureFn& measure,
                      ParagraphTransform transform) {
  TextBlock block;
  float y = 0;
  auto place = [&](std::string line) {
    TextLine tl;
    tl.text = std::move(line);
    // Measured on the final string, because a transform may have changed the text since it was
    // wrapped; the alignment offset depends on this width.
    tl.width = measure(tl.text);
    switch (align) {
      case Align::left: tl.x = 0; break;
      case Align::center: tl.x = (width - tl.width) / 2; break;
      case Align::right: tl.x = width - tl.width; break;
    }
    tl.y = y;
    y += line_height;
    block.lines.push_back(std::move(tl));
  };
  for_each_wrapped_paragraph(text, width, measure, [&](std::string_view para, std::span<const text::LineSpan> lines) {
    if (transform != nullptr) {
      // The transform sees the whole paragraph beside its spans, and each string it returns takes
      // one row.
      for (std::string& l : transform(para, lines)) place(std::move(l));
      return;
    }
    for (const text::LineSpan& l : lines) place(std::string(para.substr(l.begin, l.end - l.begin)));
  });
  block.height = y;
  return block;
}

RichBlock layout_runs(std::span<const TextRun> runs, float width,
                      const std::function<float(std::size_t, std::string_view)>& measure_run) {
  RichBlock block;
  float x = 0, y = 0, line_h = 0;
  std::size_t line_first = 0;
  // Closes the current line: pieces from `line_first` on were stored with y 0 and get their real y
  // here. A line with no height of its own, as between two line feeds, is as tall as the largest
  // run.
  auto new_line = [&] {
    float h = line_h;
    if (h <= 0) {
      h = 0;
      for (const TextRun& r : runs) h = std::max(h, r.size);
    }
    for (std::size_t k = line_first; k < block.pieces.size(); ++k) block.pieces[k].pos.y = y;
    y += h;
    x = 0;
    line_h = 0;
    line_first = block.pieces.size();
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::string_view t = runs[r].text;
    std::size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        new_line();
        ++i;
        continue;
      }
      // Take one word with the spaces before it.
      std::size_t ws = t.find_first_not_of(' ', i);
      if (ws == std::string_view::npos) ws = t.size();
      std::size_t we = t.find_first_of(" \n", ws);
      if (we == std::string_view::npos) we = t.size();
      std::string_view spaces = t.substr(i, ws - i);
      std::string_view word = t.substr(ws, we - ws);
      i = we;
      const float sw = spaces.empty() ? 0 : measure_run(r, spaces);
      const float ww = word.empty() ? 0 : measure_run(r, word);
      // With a width of zero or less words stay whole, and each starts its own line.
      if (ww > width && width > 0) {
        // A word wider than a whole line (a long address) is broken between characters on
        // lines of its own rather than cut off by the cell.
        if (x > 0) new_line();
        std::string piece;
        float pw = 0;
        for (std::size_t k = 0; k < word.size();) {
          const std::size_t n = decode_utf8_char(word, k).size;
          const float cw = measure_run(r, word.substr(k, n));
          if (!piece.empty() && pw + cw > width) {
            block.pieces.push_back({std::move(piece), r, {0, 0}, pw});
            line_h = std::max(line_h, runs[r].size);
            new_line();
            piece.clear();
            pw = 0;
          }
          piece.append(word.substr(k, n));
          pw += cw;
          k += n;
        }
        block.pieces.push_back({std::move(piece), r, {0, 0}, pw});
        // The last piece leaves its line open, so following text continues to its right.
        x = pw;
        line_h = std::max(line_h, runs[r].size);
        continue;
      }
      if (x > 0 && x + sw + ww > width) {
        new_line();
        // Spaces at a break are dropped, so the word starts at the left edge and its piece is only
        // `ww` wide.
        spaces = {};
      }
      std::string piece = std::string(spaces) + std::string(word);
      if (piece.empty()) continue;
      const float pw = spaces.empty() ? ww : sw + ww;
      // Text of the same run extends the previous piece, but only one on the current line: an
      // earlier piece already has its final y.
      if (!block.pieces.empty() && block.pieces.size() > line_first && block.pieces.back().run == r) {
        block.pieces.back().text += piece;
        block.pieces.back().width += pw;
      } else {
        block.pieces.push_back({std::move(piece), r, {x, 0}, pw});
      }
      x += pw;
      line_h = std::max(line_h, runs[r].size);
    }
  }
  // The last line still needs its y. After a final line feed nothing is pending, so no empty row
  // is added, unlike in layout_text.
  if (block.pieces.size() > line_first || line_h > 0) new_line();
  block.height = y;
  return block;
}

}  // namespace kavlon::gui
