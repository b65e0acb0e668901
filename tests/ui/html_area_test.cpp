/*
 * Checks when the cached rich-text layout is built again and how narrow it may get. A measuring
 * function that counts its calls stands in for real fonts, so a rebuild can be told from a reused
 * layout. The first test passes one cache through all its steps, so each expected result depends
 * on the steps before it.
 */
#include "ui/html_area.h"

#include <gtest/gtest.h>

#include "gui/fonts.h"

namespace kavlon::ui {
namespace {

TEST(RichHtmlCache, RebuildsOnlyWhenTheKeyChanges) {
  int measured = 0;
  const SizedMeasureFn m = [&](std::string_view, float size, std::string_view t) {
    ++measured;
    return static_cast<float>(t.size()) * size * 0.5f;
  };
  ThemePalette palette = compute_palette(config::ThemePreset::heritage);
  RichHtmlCache cache;
  struct Step {
    const char* html;
    float width;
    float size;
    bool rebuilt;
  };
  // Width is keyed in tenths of a point: 300.02 and 300.04 both round to 3000 and share a layout,
  // while 300.1 gives 3001 and forces a rebuild.
  const Step steps[] = {
      {"<p>First</p><p>Second</p>", 300.02f, 18, true},
      {" <p>First</p><p>Second</p>\n", 300.04f, 18, false},  // same trimmed text, same tenths
      {"<p>First</p><p>Second</p>", 300.1f, 18, true},
      {"<p>First</p><p>Second</p>", 300.1f, 18.3f, true},
      {"<b>First</b>", 300.1f, 18.3f, true},
  };
  for (const Step& st : steps) {
    measured = 0;
    EXPECT_EQ(update_rich_html_cache(cache, st.html, palette, st.width, st.size, m), st.rebuilt) << st.width;
    EXPECT_EQ(measured > 0, st.rebuilt);
  }
  // Kept so that the rebuild can be seen to replace the layout, not only to report true.
  const auto before = cache.layout;
  palette.accent = {1, 2, 3, 255};  // a theme change of the link colour
  EXPECT_TRUE(update_rich_html_cache(cache, "<b>First</b>", palette, 300.1f, 18.3f, m));
  EXPECT_NE(cache.layout, before);
  palette.heading_band = {9, 9, 9, 255};  // only the text colours are part of the key
  EXPECT_FALSE(update_rich_html_cache(cache, "<b>First</b>", palette, 300.1f, 18.3f, m));
  ASSERT_EQ(cache.layout->runs.size(), 1u);
  EXPECT_EQ(cache.layout->runs[0].family, gui::kBold);
}

TEST(RichHtmlCache, LaysRunsOutAtLeast40Wide) {
  const SizedMeasureFn m = [](std::string_view, float, std::string_view t) { return static_cast<float>(t.size()) * 10; };
  RichHtmlCache cache;
  update_rich_html_cache(cache, "abc def", compute_palette(config::ThemePreset::forest), 5, 10, m);
  // 40 points hold "abc" but not "abc def" (70): two lines.
  EXPECT_EQ(cache.layout->block.pieces.size(), 2u);
}

}  // namespace
}  // namespace kavlon::ui
