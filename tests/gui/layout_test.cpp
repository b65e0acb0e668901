#include "gui/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavlon::gui {
namespace {

// Every byte 10 points wide, except UTF-8 continuation bytes: one character, one cell.
float fake_width(std::string_view s) {
  float w = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) w += 10;
  }
  return w;
}

TEST(Strip, FixedRelativeRemainderAndGaps) {
  const Rect area = rect_xywh(0, 100, 400, 1000);
  const StripSize sizes[] = {StripSize::fixed(100), StripSize::relative(0.25f), StripSize::remainder(),
                             StripSize::fixed(50)};
  const auto cells = compute_strip(area, Axis::vertical, sizes, 5);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], rect_xywh(0, 100, 400, 100));
  EXPECT_EQ(cells[1], rect_xywh(0, 205, 400, 250));
  // 1000 - 100 - 250 - 50 - 3 gaps of 5
  EXPECT_EQ(cells[2], rect_xywh(0, 460, 400, 585));
  EXPECT_EQ(cells[3], rect_xywh(0, 1050, 400, 50));
}

TEST(Strip, RemainderNeverNegativeAndRelativeMayOverrun) {
  const StripSize tight[] = {StripSize::fixed(80), StripSize::remainder()};
  EXPECT_EQ(compute_strip(rect_xywh(0, 0, 50, 50), Axis::horizontal, tight, 8)[1].width(), 0.0f);
  const StripSize halves[] = {StripSize::relative(0.5f), StripSize::relative(0.5f)};
  const auto cells = compute_strip(rect_xywh(10, 0, 200, 50), Axis::horizontal, halves, 8);
  EXPECT_EQ(cells[1].min.x, 118.0f);
  EXPECT_EQ(cells[1].max.x, 218.0f);  // 8 points past the edge, for the caller's clip
}

struct WrapCase {
  const char* text;
  float width;
  std::vector<std::string> lines;
};

TEST(Wrap, Table) {
  const WrapCase cases[] = {
      {"", 100, {}},
      {"one two three", 129, {"one two", "three"}},
      {"one two three", 130, {"one two three"}},
      {"one two three", 70, {"one two", "three"}},
      {"one two three", 69, {"one", "two", "three"}},
      {"keep  two  spaces", 200, {"keep  two  spaces"}},
      {"a\n\nb", 100, {"a", "", "b"}},
      {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
      {"אבג דהו", 30, {"אבג", "דהו"}},
      {"tab\tseparated", 200, {"tab separated"}},
      {"tab\tseparated", 90, {"tab", "separated"}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(wrap_lines(c.text, c.width, fake_width), c.lines) << c.text << " @" << c.width;
  }
}

TEST(Truncate, KeepsLogicalStartAndAddsEllipsis) {
  EXPECT_EQ(truncate_to_width("short", 50, fake_width), "short");
  EXPECT_EQ(truncate_to_width("abcdefgh", 50, fake_width), "abcd…");
  EXPECT_EQ(truncate_to_width("ab cdefgh", 40, fake_width), "ab…");
  EXPECT_EQ(truncate_to_width("שלום עולם", 50, fake_width), "שלום…");
  EXPECT_EQ(truncate_to_width("abc", 5, fake_width), "…");
}

// Reverses each line, and notes the paragraphs it was given.
std::vector<std::string> seen_paragraphs;
std::vector<std::string> reverse_each_line(std::string_view para, std::span<const text::LineSpan> lines) {
  seen_paragraphs.emplace_back(para);
  std::vector<std::string> out;
  for (const text::LineSpan& l : lines) {
    const std::string_view line = para.substr(l.begin, l.end - l.begin);
    out.emplace_back(line.rbegin(), line.rend());
  }
  return out;
}

TEST(LayoutText, WrapsFirstThenTransformsEachParagraphAndAligns) {
  seen_paragraphs.clear();
  const TextBlock b = layout_text("ab cd ef\r\ngh", 50, Align::right, 20, fake_width, &reverse_each_line);
  ASSERT_EQ(b.lines.size(), 3u);
  EXPECT_EQ(b.lines[0].text, "dc ba");  // the first logical words stay on the first line
  EXPECT_EQ(b.lines[1].text, "fe");
  EXPECT_EQ(b.lines[1].x, 30);
  EXPECT_EQ(b.lines[1].y, 20);
  EXPECT_EQ(b.lines[2].text, "hg");
  EXPECT_EQ(b.height, 60);
  // The transform sees each whole paragraph once, not line by line.
  EXPECT_EQ(seen_paragraphs, (std::vector<std::string>{"ab cd ef", "gh"}));
  const TextBlock c = layout_text("abc", 50, Align::center, 20, fake_width);
  EXPECT_EQ(c.lines[0].x, 10);
}

// A right-to-left paragraph wrapped just after an English word and its colon: the colon stays
// after its word, since the paragraph goes on in English on the next line. Reordered line by
// line, the first line would end in a neutral before a right-to-left end and show the colon at
// its left end (":ffmpeg ...").
TEST(LayoutText, AWrappedParagraphKeepsOneDirection) {
  const TextBlock b = layout_text("שגיאה בפתיחה: ffmpeg: Connection refused", 215, Align::right, 20, fake_width,
                                  &text::visual_lines);
  ASSERT_EQ(b.lines.size(), 2u);
  EXPECT_EQ(b.lines[0].text, "ffmpeg: :החיתפב האיגש");
  EXPECT_EQ(b.lines[1].text, "Connection refused");
}

TEST(RichText, RunsFlowAndWrapAcrossRuns) {
  const TextRun runs[] = {{"aa bb", "p", 20, {}}, {" cc dd", "b", 30, {}}};
  const RichBlock b = layout_runs(runs, 80, [](std::size_t, std::string_view s) { return fake_width(s); });
  ASSERT_EQ(b.pieces.size(), 3u);
  EXPECT_EQ(b.pieces[0].text, "aa bb");
  EXPECT_EQ(b.pieces[1].text, " cc");
  EXPECT_EQ(b.pieces[1].pos.x, 50);
  EXPECT_EQ(b.pieces[2].text, "dd");
  EXPECT_EQ(b.pieces[2].pos.y, 30);  // first line as tall as its tallest run
  EXPECT_EQ(b.height, 60);
}

TEST(RichText, WordWiderThanTheLineBreaksBetweenCharacters) {
  const TextRun runs[] = {{"ab cdefghij k", "p", 20, {}}};
  const RichBlock b = layout_runs(runs, 45, [](std::size_t, std::string_view s) { return fake_width(s); });
  std::vector<std::string> texts;
  for (const PlacedRun& p : b.pieces) {
    texts.push_back(p.text);
    EXPECT_LE(p.pos.x + p.width, 45) << p.text;
  }
  // 45 points hold four characters: the long word starts a line and fills two.
  EXPECT_EQ(texts, (std::vector<std::string>{"ab", "cdef", "ghij", "k"}));
  EXPECT_EQ(b.height, 80);
}

TEST(Colors, PremultipliedConversions) {
  // The alert flash: straight (220, 0, 0, 55) is premultiplied (47, 0, 0, 55).
  EXPECT_EQ(to_premultiplied({220, 0, 0, 55}), (Color{47, 0, 0, 55}));
  EXPECT_EQ(from_premultiplied(148, 0, 0, 210), (Color{180, 0, 0, 210}));
  // Card fill #231911 × 0.85: every premultiplied channel scaled, alpha 217.
  const Color c = scale_premultiplied(rgb(0x231911), 0.85f);
  EXPECT_EQ(c.a, 217);
  EXPECT_EQ(to_premultiplied(c), (Color{30, 21, 14, 217}));
}

}  // namespace
}  // namespace kavlon::gui
