// Replacement order of every replaceable place, and the small text rules of the cards.
#include <gtest/gtest.h>

#include "ui/bottom_choice.h"
#include "ui/header_choice.h"
#include "ui/history_text.h"
#include "ui/middle_choice.h"
#include "ui/tehillim_text.h"
#include "ui/yahrzeits_text.h"

namespace kavlon::ui {
namespace {

using config::PaymentReplacePanel;
using config::WebEmbedReplacePanel;

// The first four fields are copied into the payments and experimental configs, and history_on goes
// straight to choose_middle_left. A place is filled in even when its switch is off, so a row can
// show that a place alone takes nothing over.
struct Setup {
  bool pay;
  PaymentReplacePanel pay_place;
  bool live;
  WebEmbedReplacePanel live_place;
  bool history_on;
};

// The expected card for each of the three upper places. bottom is nullopt when donations take no
// cell of the bottom row.
struct PlaceCase {
  Setup setup;
  PlaceCard header, left, right;
  std::optional<BottomCell> bottom;
};

TEST(Replacement, EachPlaceFollowsThePrecedence) {
  using P = PaymentReplacePanel;
  using W = WebEmbedReplacePanel;
  using C = PlaceCard;
  // In the left place the order is donations, switched-off notice, live panel, own card. With
  // payments on jewish_history and history off, donations show. With payments off, history off and
  // live on, the notice shows. Only with history on does the live panel get the place.
  const PlaceCase cases[] = {
      // defaults: every place shows its own card
      {{false, P::jewish_history, false, W::jewish_history, true}, C::own_card, C::own_card, C::own_card, std::nullopt},
      // payments switched off: replace means nothing
      {{false, P::tehillim, false, W::jewish_history, true}, C::own_card, C::own_card, C::own_card, std::nullopt},
      {{true, P::jewish_history, false, W::jewish_history, true}, C::own_card, C::donations, C::own_card, std::nullopt},
      // donations win over a switched-off history card
      {{true, P::jewish_history, false, W::jewish_history, false}, C::own_card, C::donations, C::own_card, std::nullopt},
      {{false, P::jewish_history, false, W::jewish_history, false}, C::own_card, C::disabled_notice, C::own_card, std::nullopt},
      // the switched-off notice wins over the live panel
      {{false, P::jewish_history, true, W::jewish_history, false}, C::own_card, C::disabled_notice, C::own_card, std::nullopt},
      {{false, P::jewish_history, true, W::jewish_history, true}, C::own_card, C::live_panel, C::own_card, std::nullopt},
      // both on the same place: donations
      {{true, P::hayom_yom_hebrew, true, W::hayom_yom_hebrew, true}, C::donations, C::own_card, C::own_card, std::nullopt},
      {{false, P::hayom_yom_hebrew, true, W::hayom_yom_hebrew, true}, C::live_panel, C::own_card, C::own_card, std::nullopt},
      {{true, P::hayom_yom_english, true, W::hayom_yom_english, true}, C::own_card, C::own_card, C::donations, std::nullopt},
      {{true, P::tehillim, true, W::hayom_yom_english, true}, C::own_card, C::own_card, C::live_panel, BottomCell::tehillim},
      {{true, P::daily_study, true, W::jewish_history, true}, C::own_card, C::live_panel, C::own_card, BottomCell::daily_study},
      {{true, P::mispalelim, false, W::jewish_history, true}, C::own_card, C::own_card, C::own_card, BottomCell::yahrzeits},
  };
  // Rows are told apart in a failure message only by this count, which starts at 0 and must
  // advance once per row.
  int i = 0;
  for (const PlaceCase& c : cases) {
    config::PaymentsConfig pay;
    pay.enabled = c.setup.pay;
    pay.replace = c.setup.pay_place;
    config::ExperimentalConfig ex;
    ex.web_embed_enabled = c.setup.live;
    ex.web_embed_replace = c.setup.live_place;
    EXPECT_EQ(choose_header_right(pay, ex), c.header) << i;
    // Only the left place can be switched off as a card, so only this call takes history_on.
    EXPECT_EQ(choose_middle_left(pay, ex, c.setup.history_on), c.left) << i;
    EXPECT_EQ(choose_middle_right(pay, ex), c.right) << i;
    EXPECT_EQ(choose_bottom_donations(pay), c.bottom) << i;
    ++i;
  }
}

// The second argument picks English when true and Hebrew when false. A custom stream has no name
// of its own to show, so it gets the general title.
TEST(Replacement, LiveTitles) {
  using config::WebEmbedPreset;
  EXPECT_EQ(live_panel_title(WebEmbedPreset::live_770, true), "770 LIVE");
  EXPECT_EQ(live_panel_title(WebEmbedPreset::live_770, false), "770 חי");
  EXPECT_EQ(live_panel_title(WebEmbedPreset::kotel, true), "KOTEL LIVE");
  EXPECT_EQ(live_panel_title(WebEmbedPreset::kotel, false), "הכותל חי");
  EXPECT_EQ(live_panel_title(WebEmbedPreset::custom, true), "LIVE STREAM");
  EXPECT_EQ(live_panel_title(WebEmbedPreset::custom, false), "שידור חי");
}

TEST(HeaderRow, CellWidths) {
  struct Case {
    float width;
    bool heritage;
    float left, centre, right;
  };
  // With heritage the sides take 0.30 and 0.23 of the full width and the centre gets the rest
  // after two gaps of 8: 1280 - 384 - 294.4 - 16 = 585.6. Without it the shares are 0.24 and 0.27
  // of the width less 6, so 1286 is used to give a round 1280.
  const Case cases[] = {
      {1280, true, 384, 585.6f, 294.4f},
      {300, true, 90, 125, 69},
      {20, true, 6, 0, 4.6f},  // narrower than the gaps and relative cells: the clock gets 0
      {1286, false, 0.24f * 1280, 1280 - 0.51f * 1280 - 16, 0.27f * 1280},
  };
  for (const Case& c : cases) {
    const auto cells = compute_header_cells(gui::rect_xywh(0, 0, c.width, 100), c.heritage, 8);
    EXPECT_NEAR(cells[0].width(), c.left, 1e-3) << c.width;
    EXPECT_NEAR(cells[1].width(), c.centre, 1e-3) << c.width;
    EXPECT_NEAR(cells[2].width(), c.right, 1e-3) << c.width;
  }
  // The frame lies 3 points inside on every side, which is where the 6 points of width in the
  // non-heritage case go.
  EXPECT_EQ(compute_masthead_frame(gui::rect_xywh(0, 0, 100, 50)), gui::rect_xywh(3, 3, 94, 44));
}

TEST(BottomRow, CellWidths) {
  // The sides take 0.20 and 0.24 of the full width, gaps not deducted first: 256 and 307.2. The
  // middle gets 1280 - 563.2 - 16 = 700.8.
  const auto c = compute_bottom_cells(gui::rect_xywh(0, 0, 1280, 200), 8);
  EXPECT_FLOAT_EQ(c[0].width(), 256);
  EXPECT_FLOAT_EQ(c[1].width(), 700.8f);
  EXPECT_FLOAT_EQ(c[2].width(), 307.2f);
  EXPECT_FLOAT_EQ(c[2].min.x, 256 + 8 + 700.8f + 8);
  // At 20 points the gaps take 16 and the sides 4 and 4.8, more than there is. The middle stops at
  // 0 instead of going negative, and the sides keep their shares.
  const auto narrow = compute_bottom_cells(gui::rect_xywh(0, 0, 20, 200), 8);
  EXPECT_FLOAT_EQ(narrow[1].width(), 0);
  EXPECT_FLOAT_EQ(narrow[0].width(), 4);
}

TEST(Tehillim, ShortFormIsOneTrimmedLineOfAtMost22Bytes) {
  struct Case {
    std::string text;
    bool short_form;
  };
  // Trimming comes before both tests: the line break after 77-78 is dropped, while the one inside
  // "1-9\n10-12" makes two lines. The limit counts UTF-8 bytes, not letters, and a Hebrew letter
  // takes two. Blank text is not a short form.
  const Case cases[] = {
      {"1-9", true},
      {"119:97-176", true},
      {"  77-78\n", true},
      {std::string(22, 'x'), true},
      {std::string(23, 'x'), false},
      {"אבגדהוזחטיכ", true},    // eleven letters: 22 bytes
      {"אבגדהוזחטיכל", false},  // 24 bytes
      {"1-9\n10-12", false},
      {"", false},
      {" \n ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_tehillim_short_form(c.text), c.short_form) << c.text;
  EXPECT_EQ(tehillim_heading(false), "תהילים");
}

// The first entry goes left and the second right, untrimmed, with "" for a missing one. Emptiness
// is judged on these two alone, so a third name after two blank entries still gives the empty
// state.
TEST(Yahrzeits, ColumnsAndEmptyState) {
  struct Case {
    std::vector<std::string> list;
    const char* left;
    const char* right;
    bool empty;
  };
  const Case cases[] = {
      {{}, "", "", true},
      {{" ", "\n"}, " ", "\n", true},
      {{"", " ", "third"}, "", " ", true},
      {{"a"}, "a", "", false},
      {{" ", "b"}, " ", "b", false},
      {{"a", "b", "c"}, "a", "b", false},
  };
  for (const Case& c : cases) {
    const YahrzeitColumns y = compute_yahrzeit_columns(c.list);
    EXPECT_EQ(y.left, c.left);
    EXPECT_EQ(y.right, c.right);
    EXPECT_EQ(y.empty, c.empty);
  }
  EXPECT_EQ(yahrzeits_heading(true), "Yahrzeits");
  EXPECT_EQ(yahrzeits_empty_message(false), "אין יארצייטן רשומים");
}

// HTML that is not blank comes first, then the plain text, then a message in the display language;
// all are trimmed. For plain text the script decides the form, not the language: Latin text is
// justified left on a Hebrew board, and one Hebrew word in "In בשנת" is enough for visual order at
// the right. Digits alone on an English board also go right.
TEST(History, BodyFormByContentAndLanguage) {
  using K = HistoryBody::Kind;
  struct Case {
    const char* html;
    const char* plain;
    config::DisplayLanguage lang;
    K kind;
    const char* text;
  };
  const auto en = config::DisplayLanguage::english;
  const auto he = config::DisplayLanguage::hebrew;
  const Case cases[] = {
      {"  <b>x</b> ", "plain", he, K::html, "<b>x</b>"},
      {" ", "  In 1492 ...  ", he, K::justified_left, "In 1492 ..."},
      {"", "בשנת 1492", en, K::visual_right, "בשנת 1492"},
      {"", "In בשנת", en, K::visual_right, "In בשנת"},
      {"", "1492 - 1500", en, K::visual_right, "1492 - 1500"},
      {"", " ", en, K::justified_left, "No Jewish History available for this date."},
      {"", "", he, K::visual_right, "לא נמצאה היסטוריה לתאריך זה"},
  };
  // The cases run through a whole DisplayData record because the choice between HTML and plain
  // text is made inside choose_history_body. The plain text is printed on failure to tell the rows
  // apart.
  for (const Case& c : cases) {
    data::DisplayData d;
    d.jewish_history_html = c.html;
    d.jewish_history = c.plain;
    const HistoryBody b = choose_history_body(d, c.lang);
    EXPECT_EQ(b.kind, c.kind) << c.plain;
    EXPECT_EQ(b.text, c.text);
  }
  EXPECT_EQ(history_heading(false), "יהדות בהיסטוריה");
}

}  // namespace
}  // namespace kavlon::ui
