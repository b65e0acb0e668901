#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "gui/area.h"
#include "gui/fonts.h"
#include "gui/headless.h"

namespace kavlon::gui {
namespace {

TEST(Headless, RunsFramesWithoutIniFileAndRecordsPaint) {
  Headless h({1280, 720});
  const FrameRecord& rec = h.frame([](Context& ctx) {
    Area area(ctx, "##t", rect_xywh(0, 0, 1280, 720));
    area.ui().fill(rect_xywh(10, 10, 100, 50), rgb(0x112233));
    area.ui().text({20, 20}, "Hello", {kProportional, 24, rgb(0xFFFFFF)});
  });
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
  ASSERT_EQ(rec.items.size(), 2u);
  EXPECT_EQ(rec.items[0].color, rgb(0x112233));
  ASSERT_EQ(rec.find_text("Hello").size(), 1u);
  EXPECT_GT(rec.find_text("Hello")[0]->rect.width(), 40);
  const DrawStats s = h.draw_stats();
  EXPECT_EQ(s.vertices, 4 + 5 * 4);  // one rectangle, five glyph quads
}

TEST(Headless, FixedTimeStepAndSyntheticMouse) {
  Headless h;
  bool clicked = false;
  for (int f = 0; f < 5; ++f) {
    FrameInput in;
    in.time_step = 0.25f;
    in.mouse = Vec2{50, 50};
    in.mouse_down = f == 2;
    h.frame([&](Context&) {
      ImGui::SetNextWindowPos({0, 0});
      ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
      clicked = clicked || ImGui::Button("press", {100, 100});
      ImGui::End();
    }, in);
  }
  EXPECT_TRUE(clicked);
  EXPECT_DOUBLE_EQ(ImGui::GetTime(), 1.25);
}

TEST(Headless, FontChangesWaitForTheNextFrame) {
  Headless h;
  h.frame([](Context& ctx) {
    FontDefinitions d = FontDefinitions::toolkit_defaults();
    d.families["bold"] = {std::string(kToolkitSans)};
    ctx.set_font_definitions(d);  // inside a frame: must not touch the atlas now
    EXPECT_EQ(ctx.fonts().definitions().families.count("bold"), 0u);
  });
  h.frame([](Context& ctx) { EXPECT_EQ(ctx.fonts().definitions().families.count("bold"), 1u); });
}

TEST(Fonts, ScaledTextIsMeasuredWithTheBakeItIsDrawnFrom) {
  Headless h;
  h.frame([](Context&) {});
  const FontLibrary& lib = h.context().fonts();
  for (float size : {4.0f, 15.0f, 17.0f, 30.0f, 100.0f, 140.0f}) {
    const FontRef f = lib.font(kProportional, size);
    EXPECT_TRUE(f.font->FontSize >= size || f.font->FontSize == FontLibrary::bake_sizes().back()) << size;
    const ImVec2 direct = f.font->CalcTextSizeA(size, FLT_MAX, 0, "Kavlon board");
    EXPECT_FLOAT_EQ(lib.measure(kProportional, size, "Kavlon board").x, direct.x);
  }
  // Width grows in proportion to the size within one bake.
  const float a = lib.measure(kProportional, 17, "abc").x;
  const float b = lib.measure(kProportional, 20.4f, "abc").x;
  EXPECT_NEAR(b / a, 1.2f, 1e-4);
  EXPECT_TRUE(lib.has_glyphs(kProportional, "Aa09:•…₪"));
}

TEST(Fonts, DirectionMarksAndZeroWidthCharactersDrawNothing) {
  Headless h;
  h.frame([](Context&) {});
  const FontLibrary& lib = h.context().fonts();
  // Right-to-left and left-to-right marks, zero-width space and joiners, embeddings, the
  // byte-order mark: present in Hebrew web texts and invisible on paper.
  const char* marks = "\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\uFEFF";
  EXPECT_TRUE(lib.has_glyphs(kProportional, marks));
  EXPECT_FLOAT_EQ(lib.measure(kProportional, 20, std::string("ab") + marks).x, lib.measure(kProportional, 20, "ab").x);
}

// The baked fonts end at the board's last symbol, and what comes after it is mapped before it
// is drawn or measured: presentation forms to their letters, the byte-order mark to nothing,
// anything else to "?", each measured as drawn.
TEST(Fonts, CodePointsAfterTheBakedRangesAreMappedBeforeDrawing) {
  struct Case {
    const char* text;
    const char* drawn;
  };
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"שלום • ₪ ☀ ❄", "שלום • ₪ ☀ ❄"},
      {"\uFB2Aבת", "\u05C1\u05E9בת"},         // shin with shin dot: its point, then its letter
      {"a\uFB35b", "a\u05BC\u05D5b"},         // vav with dagesh
      {"\uFB21", "\u05D0"},                    // wide alef
      {"\uFB4F", "\u05DC\u05D0"},             // alef-lamed, in visual order
      {"\uFEFFab\uFEFF", "ab"},                // byte-order marks
      {"x\uFFFDy", "x?y"},                     // the replacement sign
      {"\u2745 \u4E2D \U0001F600.", "? ? ?."},  // a symbol, a CJK letter, an emoji
      {"ok \xFF\xFE", "ok \xFF\xFE"},          // ill-formed bytes are the toolkit's to draw
  };
  Headless h;
  h.frame([](Context&) {});
  const FontLibrary& lib = h.context().fonts();
  for (const Case& c : cases) {
    std::string scratch;
    const std::string_view text = c.text;
    const std::string_view drawn = glyph_text(text, scratch);
    EXPECT_EQ(drawn, c.drawn) << c.text;
    if (drawn == text) {
      EXPECT_EQ(drawn.data(), text.data()) << c.text << ": copied though unchanged";
    }
    EXPECT_FLOAT_EQ(lib.measure(kProportional, 20, text).x, lib.measure(kProportional, 20, drawn).x) << c.text;
  }
  // A form drawn as its letters has glyphs; what is drawn as "?" has none.
  EXPECT_TRUE(lib.has_glyphs(kProportional, "\uFB2A\uFB21\uFEFF"));
  for (const char* text : {"\uFFFD", "\U0001F600", "\uFB37"}) EXPECT_FALSE(lib.has_glyphs(kProportional, text)) << text;
  // Each baked font's lookup table ends at the last baked code point.
  for (const char* family : {kProportional.data(), kMonospace.data()}) {
    const ImFont* f = lib.font(family, 20).font;
    ASSERT_NE(f, nullptr);
    EXPECT_LE(f->IndexLookup.Size, static_cast<int>(kLastBakedCodePoint) + 1) << family;
  }
}

}  // namespace
}  // namespace kavlon::gui

namespace kavlon::gui {
namespace {

TEST(Fonts, MeasuringBeforeTheFirstBuildIsHarmless) {
  Context ctx;
  EXPECT_EQ(ctx.fonts().font(kProportional, 20).font, nullptr);
  EXPECT_EQ(ctx.fonts().measure(kProportional, 20, "abc").x, 0);
  EXPECT_FALSE(ctx.fonts().has_glyphs(kProportional, "abc"));
}

TEST(Fonts, AFileFontTheAtlasRejectsFallsBackToTheBuiltInFonts) {
  Headless h;
  FontDefinitions d = FontDefinitions::toolkit_defaults();
  // A TrueType header with no tables: taken for a font, then refused by the atlas builder.
  d.fonts.emplace("broken", FontData::of_owned({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  d.families[std::string(kProportional)].insert(d.families[std::string(kProportional)].begin(), "broken");
  h.context().set_font_definitions(d);
  ::testing::internal::CaptureStdout();
  h.frame([](Context&) {});
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("font atlas could not be built"), std::string::npos);
  const FontLibrary& lib = h.context().fonts();
  EXPECT_EQ(lib.definitions().fonts.count("broken"), 0u);
  EXPECT_TRUE(lib.has_glyphs(kProportional, "Aa09:•…₪"));
  EXPECT_GT(lib.measure(kProportional, 20, "abc").x, 10);
}

TEST(Headless, LabelWithLineBreaksStaysOnOneLine) {
  Headless h;
  h.frame([](Context&) {});
  const FrameRecord& rec = h.frame([](Context& ctx) {
    Area area(ctx, "##t", rect_xywh(0, 0, 1280, 720));
    area.ui().child(rect_xywh(0, 0, 400, 30)).label("first\nsecond\r\nthird", {kProportional, 20, rgb(0xFFFFFF)});
  });
  ASSERT_EQ(rec.find_text("first second  third").size(), 1u);
  EXPECT_FLOAT_EQ(rec.find_text("first second  third")[0]->rect.height(), 20);
}

TEST(Headless, SyntheticKeysReachImGui) {
  Headless h;
  bool down = false;
  FrameInput in;
  in.keys_down = {Key::enter};
  h.frame([&](Context&) { down = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Enter)); }, in);
  EXPECT_TRUE(down);
  h.frame([&](Context&) { down = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Enter)); });
  EXPECT_FALSE(down);
}

}  // namespace
}  // namespace kavlon::gui
