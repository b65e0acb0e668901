/*
 * Draws the board, or single cards and texts, without a window and checks the recorded paint
 * items: rectangles, colours, sizes and texts. Board holds the settings and the scroll state that
 * whole-board tests carry from frame to frame; the other tests use a bare Headless and place their
 * drawing in an Area. Expected positions come from the same layout functions the drawing is built
 * on, and expected colours from the theme's palette. Hebrew is recorded in visual order, so
 * searches convert it with text::visual first. Fonts must be installed before a frame draws text,
 * and an empty frame must run before text is measured.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "gui/area.h"
#include "gui/headless.h"
#include "card_context.h"
#include "sample_board.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/board.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/lists_panel.h"
#include "ui/fonts.h"
#include "ui/optional_row.h"
#include "ui/scale.h"

namespace kavlon::ui {
namespace {

using config::ThemePreset;

// The theme lives in two places: the toolkit style installed in the context and settings_theme,
// which reaches draw_board through the settings. A test that changes the theme has to set both, as
// the constructor does.
struct Board {
  explicit Board(gui::Vec2 size = {1280, 720}, ThemePreset theme = ThemePreset::heritage) : h(size) {
    install_fonts(h.context(), config::FontConfig{});
    install_style(h.context(), theme);
    settings_theme = theme;
  }
  // Built anew for every frame, so a test can change a public field between frames and the next
  // frame uses it.
  RenderSettings settings() const {
    RenderSettings s{branding, payments, alerts, experimental};
    s.theme = settings_theme;
    s.language = language;
    s.day_offset = day_offset;
    s.time_override = time_override;
    return s;
  }
  // The same dt moves the board's own scrolling and the toolkit's clock, which keeps the two in
  // step. The result is a reference, so the tests finish reading one record before they draw the
  // next.
  const gui::FrameRecord& frame(const data::DisplayData& d, float dt = 1.0f / 60.0f) {
    return h.frame([&](gui::Context& ctx) { draw_board(ctx, d, state, textures, settings(), dt); }, {dt});
  }

  gui::Headless h;
  // Kept across frames: the ticker's position survives a new data record as long as its text stays
  // the same.
  UiState state;
  BoardTextures textures;
  config::BrandingConfig branding;
  config::PaymentsConfig payments;
  config::AlertsConfig alerts;
  config::ExperimentalConfig experimental;
  ThemePreset settings_theme;
  config::DisplayLanguage language = config::DisplayLanguage::hebrew;
  std::int32_t day_offset = 0;
  std::optional<std::chrono::seconds> time_override;
};

// Returns the first fill whose four edges all lie within 0.01 point of r, which absorbs float
// rounding, or null when there is none. Callers check for null before reading the colour, and one
// test uses null as proof that nothing was painted there.
const gui::PaintItem* find_fill(const gui::FrameRecord& rec, gui::Rect r) {
  for (const auto& i : rec.items) {
    if (i.kind == gui::PaintItem::Kind::fill && std::abs(i.rect.min.x - r.min.x) < 0.01f &&
        std::abs(i.rect.min.y - r.min.y) < 0.01f && std::abs(i.rect.max.x - r.max.x) < 0.01f &&
        std::abs(i.rect.max.y - r.max.y) < 0.01f) {
      return &i;
    }
  }
  return nullptr;
}

TEST(Themes, TablesAndFlags) {
  // Spot checks against the theme tables, one column each.
  EXPECT_EQ(compute_palette(ThemePreset::heritage).board_background, gui::rgb(0x777164));
  EXPECT_EQ(compute_palette(ThemePreset::classic_dark).ticker_band, gui::rgb(0x071B21));
  EXPECT_EQ(compute_palette(ThemePreset::steel_blue).accent, gui::rgb(0xFFD75A));
  EXPECT_EQ(compute_palette(ThemePreset::forest).feature_fill, gui::rgb(0x19402B));
  EXPECT_EQ(compute_palette(ThemePreset::high_contrast).muted_text, gui::rgb(0xDCDCDC));
  EXPECT_EQ(compute_palette(ThemePreset::paper_light).heading_band, gui::rgb(0x24393F));
  for (auto t : {ThemePreset::heritage, ThemePreset::classic_dark, ThemePreset::steel_blue, ThemePreset::forest,
                 ThemePreset::high_contrast, ThemePreset::paper_light}) {
    // Exactly one theme is heritage and exactly one is light, so a new theme in the list has to
    // fit these two flags.
    const ThemePalette p = compute_palette(t);
    EXPECT_EQ(p.is_heritage, t == ThemePreset::heritage);
    EXPECT_EQ(p.dark, t != ThemePreset::paper_light);
    for (const gui::Color& c : {p.board_background, p.card_fill, p.card_stroke, p.heading_band, p.heading_band_text,
                                p.feature_fill, p.feature_text, p.body_text, p.muted_text, p.accent, p.feature_accent, p.highlight_text,
                                p.highlight_band, p.ticker_band}) {
      // Opaque colours let a painted pixel be compared directly with the palette entry.
      EXPECT_EQ(c.a, 255);
    }
  }
}

TEST(Themes, StyleSpacingAndDarkness) {
  gui::Headless h;
  install_style(h.context(), ThemePreset::paper_light);
  const ImGuiStyle& st = ImGui::GetStyle();
  EXPECT_EQ(st.ItemSpacing.x, 8);
  EXPECT_EQ(st.ItemSpacing.y, 5);
  EXPECT_NEAR(st.Colors[ImGuiCol_WindowBg].x, 0xE7 / 255.0f, 1e-6);
  EXPECT_LT(st.Colors[ImGuiCol_Text].x, 0.5f);  // light scheme: dark text
  // The second install runs on the same context, so this also shows that a dark theme replaces the
  // light theme's text colour and does not merely add to it.
  install_style(h.context(), ThemePreset::forest);
  EXPECT_GT(ImGui::GetStyle().Colors[ImGuiCol_Text].x, 0.5f);
}

TEST(Render, BackgroundTickerAndStatusColoursPerTheme) {
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    // One board serves all six themes of a size, so the ticker is already part of the way along
    // when the later themes are drawn. Only its colour and size are checked here, not its
    // position.
    Board b(size);
    for (auto t : {ThemePreset::heritage, ThemePreset::classic_dark, ThemePreset::steel_blue, ThemePreset::forest,
                   ThemePreset::high_contrast, ThemePreset::paper_light}) {
      install_style(b.h.context(), t);
      b.settings_theme = t;
      const data::DisplayData d = testing::sample_board();
      const gui::FrameRecord& rec = b.frame(d);
      const ThemePalette p = compute_palette(t);
      const BoardLayout l = compute_board_layout(size, d);
      // The background fills the whole window, not just the board's rectangle inside it.
      const auto* bg = find_fill(rec, {{0, 0}, size});
      ASSERT_NE(bg, nullptr);
      EXPECT_EQ(bg->color, p.board_background);
      const auto* band = find_fill(rec, l.ticker);
      ASSERT_NE(band, nullptr);
      EXPECT_EQ(band->color, p.ticker_band);
      EXPECT_EQ(band->rounding, p.is_heritage ? 0 : 6);
      const auto ticker_text = rec.find_text(text::visual(d.ticker));
      // Stops the test before the first element is read from an empty result, and also rules out
      // the text being drawn twice.
      ASSERT_EQ(ticker_text.size(), 1u);
      // The light theme takes the heading band's text colour here, where the dark ones use the
      // muted text colour.
      EXPECT_EQ(ticker_text[0]->color, p.dark ? p.muted_text : p.heading_band_text);
      EXPECT_FLOAT_EQ(ticker_text[0]->size, kSmallTextSize * l.scale);
      const auto status = rec.find_text(text::visual(d.status_line));
      ASSERT_EQ(status.size(), 1u);
      EXPECT_EQ(status[0]->color, p.body_text);
      EXPECT_NEAR(status[0]->rect.center().x, l.status.center().x, 0.5);
    }
  }
}

TEST(Render, TickerStartsAtTheRightEdgeAndMoves) {
  Board b;
  data::DisplayData d = testing::sample_board();
  const BoardLayout l = compute_board_layout({1280, 720}, d);
  const std::string drawn = text::visual(d.ticker);
  float x0 = b.frame(d, 0.1f).find_text(drawn)[0]->rect.min.x;
  // The first frame already moves the text: 0.1 s at 90 points a second puts it 9 points left of
  // the right edge.
  EXPECT_FLOAT_EQ(x0, l.ticker.min.x + l.ticker.width() - 9);
  d.clock = "7:42:06 am";  // a new record with the same ticker keeps it moving
  float x1 = b.frame(d, 0.1f).find_text(drawn)[0]->rect.min.x;
  EXPECT_NEAR(x0 - x1, 9, 1e-3);
  // Line breaks and tabs typed into the ticker text are drawn as spaces on the one line.
  d.ticker = "Fast\tends\r\nat 7:42";
  // The tab becomes one space, while the carriage return and the line feed become one each, hence
  // the two spaces before "at".
  EXPECT_EQ(b.frame(d, 0.1f).find_text("Fast ends  at 7:42").size(), 1u);
}

TEST(Render, CountdownFlashAndTestBanner) {
  Board b;
  b.language = config::DisplayLanguage::english;
  b.day_offset = -2;
  // 7:30 as seconds since midnight, which the banner prints as 07:30:00 after the day offset of
  // -2.
  b.time_override = std::chrono::seconds(7 * 3600 + 30 * 60);
  data::DisplayData d = testing::sample_board();
  // 300 seconds are shown as minutes and seconds, 05:00.
  d.sof_zman_shema_countdown = std::chrono::seconds(300);
  const gui::FrameRecord& rec = b.frame(d);
  const auto cd = rec.find_text("Sof Zman Krias Shema in 05:00");
  ASSERT_EQ(cd.size(), 1u);
  EXPECT_EQ(cd[0]->size, 28);
  EXPECT_EQ(cd[0]->color, (gui::Color{255, 255, 255, 255}));
  EXPECT_NEAR(cd[0]->rect.center().x, 640, 0.5);
  // The heritage clock sits where the box would go, 18 points down: the box moves just below it.
  const auto clock = rec.find_text(d.clock);
  ASSERT_EQ(clock.size(), 1u);
  // Confirms that the clock really reaches into the place the box would take by default; otherwise
  // the next check would prove nothing about moving out of its way.
  EXPECT_LT(clock[0]->rect.min.y, 18 + 40);
  // The text's top lies below the clock's lower edge by the clearance plus a further 10 points.
  EXPECT_FLOAT_EQ(cd[0]->rect.min.y, clock[0]->rect.max.y + kCountdownClearance + 10);
  EXPECT_EQ(cd[0]->layer, "##kavlon_countdown");
  const auto flash = find_fill(rec, compute_board_layout({1280, 720}, d).board);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->color, (gui::Color{220, 0, 0, 55}));  // toolkit time 1/60 s: k = 0
  const auto banner = rec.find_text("TEST: -2d 07:30:00");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_EQ(banner[0]->rect.min, (gui::Vec2{20, 16}));
  EXPECT_EQ(banner[0]->color, compute_palette(ThemePreset::heritage).accent);
  ASSERT_EQ(rec.find_text("Settings -> Testing can change day/time").size(), 1u);

  b.alerts.sof_zman_ksh_enabled = false;  // the box still shows, the flash does not
  const gui::FrameRecord& rec2 = b.frame(d);
  EXPECT_EQ(rec2.find_text("Sof Zman Krias Shema in 05:00").size(), 1u);
  EXPECT_EQ(find_fill(rec2, compute_board_layout({1280, 720}, d).board), nullptr);

  // In the painted image the overlays lie over the board, frame after frame.
  for (int f = 0; f < 3; ++f) {
    b.frame(d);
    std::vector<std::string> order;
    const ImDrawData* dd = b.h.draw_data();
    // ImGui paints its draw lists in this order, so a later index lies on top. _OwnerName is the
    // name of the window that a list belongs to.
    for (int i = 0; i < dd->CmdListsCount; ++i) order.emplace_back(dd->CmdLists[i]->_OwnerName);
    // A name that is not found gives the list's size, which is why the board's own presence is
    // asserted before the order is compared.
    auto pos = [&](const char* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    ASSERT_LT(pos("##kavlon_board"), static_cast<long>(order.size()));
    EXPECT_LT(pos("##kavlon_board"), pos("##kavlon_countdown"));
    EXPECT_LT(pos("##kavlon_board"), pos("##kavlon_test_banner"));
  }
}

TEST(Cards, HeadingPlacementAndMargins) {
  gui::Headless h;
  install_fonts(h.context(), config::FontConfig{});
  const ThemePalette dark = compute_palette(ThemePreset::classic_dark);
  const gui::Rect cell = gui::rect_xywh(100, 100, 400, 300);
  const auto& rec = h.frame([&](gui::Context& ctx) {
    gui::Area a(ctx, "##cards", {{0, 0}, {1280, 720}});
    draw_card(a.ui().child(cell), dark, std::string_view("יהדות בהיסטוריה"), nullptr);
    draw_card(a.ui().child(gui::rect_xywh(600, 100, 400, 300)), dark, std::string_view("Jewish History"), nullptr);
  });
  // Worked out from the same cell, theme and scale 1 as the first card, so the heading can be
  // measured against the band's edges.
  const CardRects r = compute_card_rects(cell, compute_card_look(dark, 1));
  const auto he = rec.find_text(text::visual("יהדות בהיסטוריה"));
  ASSERT_EQ(he.size(), 1u);
  // No language is passed to draw_card: the heading's own script puts Hebrew at the right end of
  // the band and English at the left. Each keeps the 12-point margin and 2 points more.
  EXPECT_NEAR(he[0]->rect.max.x, r.band.max.x - 12 - 2, 1e-3);
  EXPECT_EQ(he[0]->color, dark.body_text);
  const auto en = rec.find_text("Jewish History");
  ASSERT_EQ(en.size(), 1u);
  // 603 is the second card's left edge at 600 plus the 3 points by which the frame lies inside its
  // cell.
  EXPECT_NEAR(en[0]->rect.min.x, 603 + 12 + 2, 1e-3);
  // Margins are rounded to whole points after scaling: 12 * 1.45 = 17.4 gives 17 and 6 * 1.45 =
  // 8.7 gives 9.
  EXPECT_EQ(scaled_margin(12, 1.45f), 17);
  EXPECT_EQ(scaled_margin(6, 1.45f), 9);
  EXPECT_EQ(scaled_margin(12, 0.5f), 6);
  EXPECT_EQ(scaled_margin(6, 0.5f), 3);
  EXPECT_FLOAT_EQ(r.band.height(), 38);
  EXPECT_EQ(r.frame, cell.shrunk(3));
  EXPECT_FLOAT_EQ(r.body.min.y, r.band.max.y + 5);
}

TEST(Text, WrappedHebrewParagraphReadsTopDown) {
  gui::Headless h;
  install_fonts(h.context(), config::FontConfig{});
  const std::string first = "אחת שתיים שלוש";
  const std::string second = "ארבע חמש שש";
  const ThemePalette p = compute_palette(ThemePreset::forest);
  AutoScrollState st;
  h.frame([](gui::Context&) {});  // fonts are built between frames
  const gui::TextStyle style{gui::kProportional, 20, p.body_text};
  // Just wide enough for the first three words: the 4 points spare cannot hold a fourth, so the
  // line must break exactly between first and second.
  const float w = h.context().fonts().measure(style.family, 20, first).x + 4;
  const gui::Rect cell = gui::rect_xywh(50, 50, w, 200);
  const auto& rec = h.frame([&](gui::Context& ctx) {
    gui::Area a(ctx, "##p", {{0, 0}, {1280, 720}});
    draw_auto_scrolling_text(a.ui().child(cell), "p", testing::card_context(p, 0.016f, 1), first + " " + second,
                             gui::Align::right, st, 20, TextOrder::visual);
  });
  // Two items mean two lines. Reordering the whole paragraph before wrapping would put its end on
  // the top line; here each line is reordered after the break.
  ASSERT_EQ(rec.items.size(), 2u);
  EXPECT_EQ(rec.items[0].text, text::visual(first));  // the logical start is the top line
  EXPECT_EQ(rec.items[1].text, text::visual(second));
  EXPECT_LT(rec.items[0].rect.min.y, rec.items[1].rect.min.y);
  EXPECT_NEAR(rec.items[1].rect.max.x, cell.max.x, 1e-3);  // right-aligned
}

// Rows that do not fit at the readable size move a row at a time: 4 s on each place, a quick
// glide to the next, and after the last place (the last row at the view's bottom) back to the
// top. The daily-study rows move the same way.
TEST(Lists, RowsThatDoNotFitMoveARowAtATimeAndWrapAround) {
  gui::Headless h;  // 1280 × 720: s = 1, floor 24
  install_fonts(h.context(), config::FontConfig{});
  h.frame([](gui::Context&) {});
  const ThemePalette p = compute_palette(ThemePreset::classic_dark);
  std::vector<data::TimeLabel> rows;
  std::string study;
  for (int i = 0; i < 8; ++i) {
    data::TimeLabel r;
    r.time = std::to_string(i + 1) + ":00 pm";
    r.label = "שיעור " + std::to_string(i + 1);
    rows.push_back(r);
    study += "לימוד " + std::to_string(i + 1) + ": פרק " + std::to_string(i + 1) + "\n";
  }
  const gui::Rect cell = gui::rect_xywh(100, 100, 400, 100);
  // Rows of 24 / 0.76 points: three fill the 100-point view, the other five run past it.
  const float row = (100 - 2) / 3.0f;
  ListScrollState list_state, study_state;
  std::vector<float> list_shown, study_shown;
  constexpr int kFrames = 36;
  for (int f = 0; f < kFrames; ++f) {
    const auto& rec = h.frame([&](gui::Context& ctx) {
      gui::Area a(ctx, "##lists", {{0, 0}, {1280, 720}});
      // Each frame counts as one second at normal speed, so 36 frames cover a whole round and the
      // start of the next.
      const BoardContext board = testing::card_context(p, 1.0f, 1.0f);
      draw_list_body(a.ui().child(cell), board, rows, list_state);
      draw_auto_scrolling_daily_study(a.ui().child(cell.shrunk(0, -300, 0, 300)), board, study, 18, study_state);
    });
    const auto first = rec.find_text("1:00 pm");
    // The first row has to be recorded even after it has moved out of the view, because its
    // position is what measures the scroll.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GE(first[0]->size, 24);
    // The distance the first row has moved up from its resting place, whose centre is half a row
    // below the cell's top.
    list_shown.push_back(cell.min.y + row / 2 - first[0]->rect.center().y);
    const auto study_first = rec.find_text(text::visual("פרק 1"));
    ASSERT_EQ(study_first.size(), 1u);
    EXPECT_GE(study_first[0]->size, 24);
    study_shown.push_back(study_first[0]->rect.min.y);
  }
  // Places (rows moved up) frame by frame at one second a frame: the glide of 160 points a
  // second crosses a row within the frame it starts in.
  const int place[kFrames] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3,
                              3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0, 0, 1};
  for (int f = 0; f < kFrames; ++f) {
    // Eight rows less the three in view leave places 0 to 5. A place is one row and its gap, 33.67
    // points, and the total is rounded rather than each step: place 1 is at 34, place 2 at 67 and
    // place 5 at 168.
    EXPECT_NEAR(list_shown[f], std::round(place[f] * (row + 1)), 0.01f) << "frame " << f;
  }
  // The study table keeps the same pace: still for the first rest, then a whole row.
  EXPECT_EQ(study_shown[0], study_shown[5]);
  // These are positions on the screen, not distances moved, so going up makes the later value
  // smaller.
  EXPECT_GT(study_shown[5] - study_shown[6], 20);
}

// At the slowest speed a scrolling text moves 2.2 points a second: drawn at whole points it
// changes its picture a few times in two seconds, not in every one of its 120 frames.
TEST(Text, SlowScrollingTextMovesByWholePoints) {
  gui::Headless h;
  install_fonts(h.context(), config::FontConfig{});
  h.frame([](gui::Context&) {});
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "line " + std::to_string(i) + "\n";
  // Starts 10 points down with no pause left, so the text moves from the first frame on.
  AutoScrollState st{10, 0, false};
  // The cell itself starts at a quarter point, so the check below is about the shift within the
  // cell, not about the text's place on the screen.
  const gui::Rect cell = gui::rect_xywh(0, 100.25f, 300, 200);
  std::set<float> tops;
  for (int f = 0; f < 120; ++f) {
    const auto& rec = h.frame([&](gui::Context& ctx) {
      gui::Area a(ctx, "##slow", {{0, 0}, {1280, 720}});
      // The last argument is the scroll speed: 0.1 of 22 points a second.
      const BoardContext board = testing::card_context(compute_palette(ThemePreset::heritage), 1.0f / 60.0f, 0.1f);
      draw_auto_scrolling_text(a.ui().child(cell), "slow", board, long_text, gui::Align::left, st, 18);
    });
    const auto first = rec.find_text("line 0");
    ASSERT_EQ(first.size(), 1u);
    const float moved = cell.min.y - first[0]->rect.min.y;
    EXPECT_EQ(moved, std::round(moved)) << "frame " << f;
    tops.insert(moved);
  }
  // The offset runs from 10 to 14.4 and is shown as 10, 11, 12, 13 and 14: five pictures, with one
  // allowed either way.
  EXPECT_LE(tops.size(), 6u);
  EXPECT_GE(tops.size(), 4u);  // it does move: 4.4 points in the two seconds
}

TEST(Text, WhiteSpaceOnlyScrollingTextDrawsNothing) {
  gui::Headless h;
  // Values unlike a fresh state, so that a reset, a step or a pause counting down would show.
  // Blank text must leave all three fields as they were.
  AutoScrollState st{12, 1, true};
  const auto& rec = h.frame([&](gui::Context& ctx) {
    gui::Area a(ctx, "##w", {{0, 0}, {1280, 720}});
    const BoardContext board = testing::card_context(compute_palette(ThemePreset::heritage), 0.1f, 1);
    draw_auto_scrolling_text(a.ui(), "w", board, " \n\t ", gui::Align::left, st, 18);
  });
  EXPECT_TRUE(rec.items.empty());
  EXPECT_EQ(st, (AutoScrollState{12, 1, true}));
}

TEST(OptionalRow, CardsFitTheRowAndTextsByContent) {
  const gui::Rect row = gui::rect_xywh(4, 400, 1272, 100);
  const auto one = compute_optional_cells(row, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], row);
  const auto two = compute_optional_cells(row, 2);
  ASSERT_EQ(two.size(), 2u);
  // Half of the full row, 1272 / 2, with the gap not taken off first. The gap comes out of the
  // second card, which runs from 648 to 1276 and is 628 wide.
  EXPECT_FLOAT_EQ(two[0].width(), 636);
  EXPECT_FLOAT_EQ(two[1].min.x, 4 + 636 + 8);
  EXPECT_FLOAT_EQ(two[1].max.x, row.max.x);

  Board b;
  b.language = config::DisplayLanguage::english;
  data::DisplayData d = testing::sample_board();
  d.show_daily_thought_panel = true;
  d.show_laws_and_customs_panel = true;
  d.laws_and_customs = "12:30 - 1:45";  // neither Hebrew nor Latin: visual order, aligned by language
  const auto& rec = b.frame(d);
  // The panel is switched on while the day has no thought to show, so it keeps its heading and
  // displays a message in the board's language.
  EXPECT_EQ(rec.find_text("No Daily Thought available for this date.").size(), 1u);
  EXPECT_EQ(rec.find_text("Daily Thought").size(), 1u);
  ASSERT_EQ(rec.find_text("12:30 - 1:45").size(), 1u);
  const BoardLayout l = compute_board_layout({1280, 720}, d);
  const auto laws = rec.find_text("12:30 - 1:45")[0];
  // With no letters to go by, the English display language puts the text at the left of its card;
  // on the right it would lie far beyond the 40 points allowed.
  EXPECT_GT(laws->rect.min.x, l.optional->center().x);  // left edge of the right card's body
  EXPECT_LT(laws->rect.min.x, l.optional->center().x + 40);
}

}  // namespace
}  // namespace kavlon::ui

namespace kavlon::ui {
namespace {

TEST(Render, LongHebrewStatusLineLosesItsLogicalEnd) {
  Board b;
  data::DisplayData d = testing::sample_board();
  d.status_line.clear();
  // Twelve numbered phrases are far wider than the line, and the numbers tell the surviving start
  // from the lost end.
  for (int i = 0; i < 12; ++i) d.status_line += "מוריד הטל ותן ברכה " + std::to_string(i) + " ";
  const gui::FrameRecord& rec = b.frame(d);
  const BoardLayout l = compute_board_layout({1280, 720}, d);
  const gui::PaintItem* status = nullptr;
  for (const auto& i : rec.items) {
    // The shortened text cannot be looked up by its full content, so the line is recognised by its
    // size, 24 points at this board size.
    if (i.kind == gui::PaintItem::Kind::text && i.size == 24) status = &i;
  }
  ASSERT_NE(status, nullptr);
  EXPECT_LE(status->rect.width(), l.status.width() - 6 - 24);
  // Visual order puts the logical end on the left: the ellipsis, then the first words' run
  // ends at the right edge.
  EXPECT_EQ(status->text.rfind("…", 0), 0u);
  // The first phrase must survive the cut whole, which shows that the text is shortened in reading
  // order before it is turned into visual order.
  EXPECT_NE(status->text.find(text::visual("מוריד הטל ותן ברכה 0")), std::string::npos);
}

TEST(Render, BackgroundImageOpacityAndHeritageHeadingCentred) {
  Board b;
  b.textures.background = Texture{reinterpret_cast<gui::TextureId>(7), 64, 64};
  // Above the valid range on purpose: it has to count as 1 and give a full alpha of 255.
  b.branding.background_opacity = 1.5f;
  const data::DisplayData d = testing::sample_board();
  const gui::FrameRecord& rec = b.frame(d);
  const gui::PaintItem* image = nullptr;
  for (const auto& i : rec.items) {
    if (i.kind == gui::PaintItem::Kind::image) image = &i;
  }
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->color, (gui::Color{255, 255, 255, 255}));
  EXPECT_EQ(image->rect, compute_board_layout({1280, 720}, d).board);
  b.branding.background_opacity = -1;
  // A negative opacity counts as 0, and then no image item is recorded at all, not one with alpha
  // 0.
  for (const auto& i : b.frame(d).items) EXPECT_NE(i.kind, gui::PaintItem::Kind::image);

  gui::Headless h;
  install_fonts(h.context(), config::FontConfig{});
  const ThemePalette heritage = compute_palette(ThemePreset::heritage);
  const gui::Rect cell = gui::rect_xywh(100, 100, 400, 300);
  // The fonts are built between frames, so the card is drawn only in the second one.
  h.frame([](gui::Context&) {});
  const auto& r = h.frame([&](gui::Context& ctx) {
    gui::Area a(ctx, "##c", {{0, 0}, {1280, 720}});
    draw_card(a.ui().child(cell), heritage, std::string_view("Jewish History"), nullptr);
  });
  const auto t = r.find_text("Jewish History");
  ASSERT_EQ(t.size(), 1u);
  const CardRects cr = compute_card_rects(cell, compute_card_look(heritage, 1));
  // Heritage centres its headings in the band both ways, unlike classic_dark, where the script
  // picks the side. Half a point is allowed for rounding.
  EXPECT_NEAR(t[0]->rect.center().x, cr.band.center().x, 0.5);
  EXPECT_NEAR(t[0]->rect.center().y, cr.band.center().y, 0.5);
  EXPECT_EQ(t[0]->color, heritage.heading_band_text);
  EXPECT_FLOAT_EQ(t[0]->size, 19);
}

}  // namespace
}  // namespace kavlon::ui
