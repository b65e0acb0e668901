// The header, middle and bottom rows inside the whole board, drawn headless from the sample
// provider's day: every text has its glyphs and stays inside its cell, and the replaceable
// places show the right card.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/white_space.h"
#include "middle_board_fixture.h"
#include "text/visual.h"
#include "ui/donations_card.h"
#include "ui/study_table.h"

namespace kavlon::ui {
namespace {

using config::DisplayLanguage;
using config::ThemePreset;

// The themes that the tests over all themes, sizes and languages go through. A preset is covered
// by them only if it is listed here.
constexpr ThemePreset kThemes[] = {ThemePreset::heritage, ThemePreset::classic_dark, ThemePreset::steel_blue,
                                   ThemePreset::forest, ThemePreset::high_contrast, ThemePreset::paper_light};

// Installs the style on every call because tests change b.theme between draws on the same window.
// The board is passed by non-const reference since drawing updates b.state, which carries scroll
// places and caches to the next frame.
const gui::FrameRecord& draw(gui::Headless& h, testing::RowsBoard& b, const data::DisplayData& d) {
  install_style(h.context(), b.theme);
  return h.frame([&](gui::Context& ctx) { draw_board(ctx, d, b.state, b.textures, b.settings(), 1.0f / 60.0f); });
}

// Takes text in logical order, as a person types it, and looks for the visual order that is
// recorded when it is painted.
bool has(const gui::FrameRecord& rec, std::string_view logical) { return !rec.find_text(text::visual(logical)).empty(); }

TEST(BoardRows, EveryTextHasGlyphsAndFitsItsCellInEveryThemeSizeAndLanguage) {
  const data::DisplayData d = testing::sample_provider_day();
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}, gui::Vec2{800, 480}}) {
    gui::Headless h(size);
    install_fonts(h.context(), config::FontConfig{});
    for (ThemePreset theme : kThemes) {
      for (DisplayLanguage lang : {DisplayLanguage::hebrew, DisplayLanguage::english}) {
        testing::RowsBoard b;
        b.theme = theme;
        b.language = lang;
        const gui::FrameRecord& rec = draw(h, b, d);
        int texts = 0;
        for (const gui::PaintItem& i : rec.items) {
          // The ticker text is exempt from the fitting rule and is not counted.
          if (i.kind != gui::PaintItem::Kind::text || i.text == d.ticker) continue;
          // Counted before the visibility check, so rows scrolled out of view add to the total
          // too.
          ++texts;
          // Glyphs are required even of text that is hidden at this moment, since scrolling may
          // bring it into view later.
          EXPECT_TRUE(h.context().fonts().has_glyphs(i.family, i.text)) << i.text;
          // The comparisons are strict: a text that merely touches the edge of its clip shows
          // nothing and counts as hidden.
          const bool vertically_shown = i.rect.max.y > i.clip.min.y && i.rect.min.y < i.clip.max.y;
          if (!vertically_shown) continue;  // scrolled out of its area
          EXPECT_GE(i.rect.min.x, i.clip.min.x - 0.5f) << i.text << " size " << size.x;
          EXPECT_LE(i.rect.max.x, i.clip.max.x + 0.5f) << i.text << " size " << size.x;
        }
        // Keeps the loop from passing on a board that painted next to nothing.
        EXPECT_GT(texts, 60);
      }
    }
  }
}

// No list row and no daily-study row is drawn smaller than the status bar's text, in any
// theme, size or language.
TEST(BoardRows, ListAndStudyTextIsNeverSmallerThanTheStatusBar) {
  const data::DisplayData d = testing::sample_provider_day();
  std::vector<std::string> texts;
  for (const auto* list : {&d.zmanim, &d.services, &d.classes}) {
    // Times are looked up exactly as they are stored, while the study labels below go through the
    // visual order first.
    for (const data::TimeLabel& r : *list) texts.push_back(r.time);
  }
  for (const StudyRow& r : compute_study_rows(d.shiurei_limud)) texts.push_back(text::visual(r.label));
  ASSERT_GT(texts.size(), 20u);
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}, gui::Vec2{800, 480}}) {
    gui::Headless h(size);
    install_fonts(h.context(), config::FontConfig{});
    for (ThemePreset theme : kThemes) {
      for (DisplayLanguage lang : {DisplayLanguage::hebrew, DisplayLanguage::english}) {
        testing::RowsBoard b;
        b.theme = theme;
        b.language = lang;
        const gui::FrameRecord& rec = draw(h, b, d);
        const auto status = rec.find_text(text::visual(d.status_line));
        // The status line sets the size all others are measured against, so it must be found
        // exactly once.
        ASSERT_EQ(status.size(), 1u);
        for (const std::string& t : texts) {
          const auto found = rec.find_text(t);
          // Rows outside their list's view must be in the record as well, clipped instead of
          // skipped; otherwise a time that shows nowhere else would be missing here.
          EXPECT_FALSE(found.empty()) << t;
          // The search is by text and not by place, so the same time painted elsewhere on the
          // board is held to this size too.
          for (const gui::PaintItem* i : found) EXPECT_GE(i->size, status[0]->size) << t << " at " << size.x;
        }
      }
    }
  }
}

TEST(BoardRows, TinyWindowsAndEmptyRecordsDrawWithoutTrouble) {
  const data::DisplayData sample = testing::sample_provider_day();
  data::DisplayData empty;
  empty.zmanim = {data::TimeLabel{}};  // one row with empty texts
  for (gui::Vec2 size : {gui::Vec2{1, 1}, gui::Vec2{60, 40}, gui::Vec2{320, 180}}) {
    gui::Headless h(size);
    install_fonts(h.context(), config::FontConfig{});
    for (ThemePreset theme : {ThemePreset::heritage, ThemePreset::paper_light}) {
      // The cast gives both pointers one type; a braced list of a pointer to const and a pointer
      // to non-const would not compile in this loop.
      for (const data::DisplayData* d : {&sample, static_cast<const data::DisplayData*>(&empty)}) {
        testing::RowsBoard b;
        b.theme = theme;
        b.payments.enabled = true;
        b.payments.replace = config::PaymentReplacePanel::hayom_yom_hebrew;
        // A zero-height image.
        b.textures.payment(config::PaymentMethod::Venmo) = Texture{reinterpret_cast<gui::TextureId>(3), 0, 0};
        b.payments.venmo.enabled = true;
        // Drawn twice so that the frame examined runs on the state the first one left behind, as
        // it does in a running board.
        draw(h, b, *d);
        const gui::FrameRecord& rec = draw(h, b, *d);
        EXPECT_FALSE(rec.items.empty());
        // What shows of each item is its box cut by its clip; none of it may fall outside the window.
        for (const gui::PaintItem& i : rec.items) {
          const float reach = i.kind == gui::PaintItem::Kind::stroke ? i.thickness / 2 : 0;
          const gui::Rect shown = i.rect.shrunk(-reach).intersected(i.clip);
          if (shown.empty()) continue;
          EXPECT_TRUE(shown.min.x >= 0 && shown.min.y >= 0 && shown.max.x <= size.x && shown.max.y <= size.y)
              << "item of kind " << static_cast<int>(i.kind) << " \"" << i.text << "\" shows at (" << shown.min.x
              << ", " << shown.min.y << ")-(" << shown.max.x << ", " << shown.max.y << ") in a " << size.x << "x"
              << size.y << " window";
        }
      }
    }
  }
}

TEST(BoardRows, OnlyTheMastheadClockShowsTheShemaCountdown) {
  data::DisplayData d = testing::sample_provider_day();
  // 125 seconds are two minutes and five seconds, painted as 02:05.
  d.sof_zman_shema_countdown = std::chrono::seconds(125);
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  testing::RowsBoard b;
  // The board fixture starts in the heritage theme, whose header has no countdown.
  EXPECT_FALSE(has(draw(h, b, d), "סזק\"ש בעוד 02:05"));
  b.theme = ThemePreset::steel_blue;
  const gui::FrameRecord& rec = draw(h, b, d);
  const auto line = rec.find_text(text::visual("סזק\"ש בעוד 02:05"));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0]->color, (gui::Color{255, 127, 115, 255}));
}

TEST(BoardRows, HeadingsFollowTheLanguage) {
  const data::DisplayData d = testing::sample_provider_day();
  gui::Headless h({1920, 1080});
  install_fonts(h.context(), config::FontConfig{});
  testing::RowsBoard b;
  b.theme = ThemePreset::steel_blue;
  b.language = DisplayLanguage::english;
  const gui::FrameRecord& en = draw(h, b, d);
  // The sample day is a Thursday: the masthead writes the day in capitals here, while the heritage
  // header below has it in mixed case even with Hebrew as the language.
  for (const char* t : {"Zmanim", "Tefillos", "Classes", "Today's Schedule", "Jewish History", "Tehillim", "Daily Study",
                        "Yahrzeits", "HAYOM YOM", "THURSDAY"}) {
    EXPECT_TRUE(has(en, t)) << t;
  }
  b.language = DisplayLanguage::hebrew;
  b.theme = ThemePreset::heritage;
  const gui::FrameRecord& he = draw(h, b, d);
  for (const char* t : {"זמנים", "תפילות", "שיעורים", "יהדות בהיסטוריה", "תהילים", "שיעורי לימוד", "ימי המתפללים",
                        "Thursday"}) {
    EXPECT_TRUE(has(he, t)) << t;
  }
  EXPECT_FALSE(has(he, "זמן נוכחי"));  // the masthead's clock label is not part of the heritage header
}

TEST(BoardRows, DonationsCardTakesTheNamedPlaceWithFakeTextures) {
  const data::DisplayData d = testing::sample_provider_day();
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  struct Case {
    config::PaymentReplacePanel place;
    std::string_view displaced;  // a heading that disappears
  };
  const Case cases[] = {{config::PaymentReplacePanel::jewish_history, "יהדות בהיסטוריה"},
                        {config::PaymentReplacePanel::hayom_yom_english, "HAYOM YOM"},
                        {config::PaymentReplacePanel::tehillim, "תהילים"},
                        {config::PaymentReplacePanel::daily_study, "שיעורי לימוד"},
                        {config::PaymentReplacePanel::mispalelim, "ימי המתפללים"}};
  // A new board for each place, in the fixture's Hebrew, so the heading tells which language the
  // cell imposes.
  for (const Case& c : cases) {
    testing::RowsBoard b;
    b.payments.enabled = true;
    b.payments.replace = c.place;
    b.textures.payment(config::PaymentMethod::Zelle) = Texture{reinterpret_cast<gui::TextureId>(7), 64, 64};
    const gui::FrameRecord& rec = draw(h, b, d);
    // The displaced card must be gone, not merely covered or moved, so its heading may not be
    // painted anywhere.
    EXPECT_FALSE(has(rec, c.displaced)) << c.displaced;
    // The right cell of the middle row is always English.
    const bool english = c.place == config::PaymentReplacePanel::hayom_yom_english;
    EXPECT_TRUE(has(rec, english ? "DONATIONS" : "תרומות")) << c.displaced;
    // Zelle is the one texture set, so a second image would mean the card was drawn twice or
    // another picture slipped in.
    EXPECT_EQ(std::count_if(rec.items.begin(), rec.items.end(),
                            [](const gui::PaintItem& i) { return i.kind == gui::PaintItem::Kind::image; }),
              1);
    EXPECT_FALSE(rec.find_text(compute_donation_band_text(config::PaymentMethod::Zelle, b.payments)).empty());
  }
  // Without a texture the card says so.
  testing::RowsBoard b;
  b.payments.enabled = true;
  b.language = DisplayLanguage::english;
  EXPECT_TRUE(has(draw(h, b, d), "No payment method configured"));
}

TEST(BoardRows, SwitchedOffHistoryAndLivePanelPlaces) {
  data::DisplayData d = testing::sample_provider_day();
  d.show_jewish_history_panel = false;
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  testing::RowsBoard b;
  b.language = DisplayLanguage::english;
  b.experimental.web_embed_enabled = true;
  const gui::FrameRecord& off = draw(h, b, d);
  // Switching history off also keeps the live panel out of that place: the embed is enabled, yet
  // the card shows its notice instead.
  EXPECT_TRUE(has(off, "Disabled in settings"));
  EXPECT_FALSE(has(off, "770 LIVE"));
  d.show_jewish_history_panel = true;
  b.language = DisplayLanguage::hebrew;
  // The same place with history on again: the live panel now appears, titled in the board's
  // language.
  EXPECT_TRUE(has(draw(h, b, d), "770 חי"));
  b.experimental.web_embed_replace = config::WebEmbedReplacePanel::hayom_yom_english;
  EXPECT_TRUE(has(draw(h, b, d), "770 LIVE"));  // the right cell is English whatever the language
  b.experimental.web_embed_replace = config::WebEmbedReplacePanel::hayom_yom_hebrew;
  b.theme = ThemePreset::forest;
  EXPECT_TRUE(has(draw(h, b, d), "770 חי"));
}

// Names in one column only: one box across the card's body, with no empty frame beside it;
// names in both: two boxes side by side.
TEST(BoardRows, OneFilledYahrzeitColumnTakesTheWholeCard) {
  data::DisplayData d = testing::sample_provider_day();
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  testing::RowsBoard b;
  const ThemePalette p = compute_palette(b.theme);
  // Finds the name boxes by their look, a corner radius of 6 and the card's stroke colour.
  // Changing either in the card means changing it here.
  auto boxes = [&](const gui::FrameRecord& rec) {
    std::vector<gui::Rect> out;
    for (const gui::PaintItem& i : rec.items) {
      if (i.kind == gui::PaintItem::Kind::stroke && i.rounding == 6 && i.color == p.card_stroke) out.push_back(i.rect);
    }
    return out;
  };
  // The first name goes to one column and the second to the other; this drawing supplies the outer
  // edges that a single box must reach.
  d.mispalelim = {"שמואל בן אברהם", "רחל בת יעקב"};
  const std::vector<gui::Rect> two = boxes(draw(h, b, d));
  ASSERT_EQ(two.size(), 2u);
  const float body_left = two[0].min.x;
  const float body_right = two[1].max.x;
  // The ways a column can be empty: white space alone, an empty string, and no second entry at
  // all.
  for (const std::vector<std::string>& one : {std::vector<std::string>{"שמואל בן אברהם", " "},
                                              std::vector<std::string>{"", "רחל בת יעקב"},
                                              std::vector<std::string>{"שמואל בן אברהם"}}) {
    d.mispalelim = one;
    const gui::FrameRecord& rec = draw(h, b, d);
    const std::vector<gui::Rect> box = boxes(rec);
    ASSERT_EQ(box.size(), 1u) << one[0];
    EXPECT_EQ(box[0].min.x, body_left);
    EXPECT_EQ(box[0].max.x, body_right);
    EXPECT_EQ(box[0].height(), two[0].height());
    // The second entry is read only when the first is blank, so the list with a single name is
    // never read past its end.
    const std::string& name = trim_white_space(one[0]).empty() ? one[1] : one[0];
    EXPECT_TRUE(has(rec, name)) << name;
  }
  // With white space in both columns no name is left and the card says so.
  d.mispalelim = {" ", "\n"};
  EXPECT_TRUE(has(draw(h, b, d), "אין יארצייטן רשומים"));
}

TEST(BoardRows, HistoryCardDrawsSimpleHtmlWithBoldRunsAndLinks) {
  data::DisplayData d = testing::sample_provider_day();
  d.show_jewish_history_panel = true;
  // Blanks around the markup and a paragraph tag are part of the input, so the simple HTML path
  // has to cope with them.
  d.jewish_history_html = "  <p>In <b>1812</b> the <a href=\"https://x\">press</a> opened.</p>  ";
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  testing::RowsBoard b;
  b.theme = ThemePreset::classic_dark;
  const gui::FrameRecord& rec = draw(h, b, d);
  const ThemePalette p = compute_palette(b.theme);
  const auto bold = rec.find_text("1812");
  // The bold word must be a text item of its own, because a run has a single family and the words
  // around it are not bold.
  ASSERT_EQ(bold.size(), 1u);
  EXPECT_EQ(bold[0]->family, gui::kBold);
  const auto link = rec.find_text("press");
  ASSERT_EQ(link.size(), 1u);
  EXPECT_EQ(link[0]->color, p.accent);
  // The layout is kept in b.state, so reuse depends on passing the same board to both draws. It is
  // checked here before being dereferenced.
  ASSERT_TRUE(b.state.jewish_history_html_cache);
  const auto layout = b.state.jewish_history_html_cache->layout;
  draw(h, b, d);
  EXPECT_EQ(b.state.jewish_history_html_cache->layout, layout);  // the next frame reuses it
}

}  // namespace
}  // namespace kavlon::ui
