// The live panel on the board: where its controls go, what it paints with and without a
// picture, its buttons clicked as an owner would, and which board places show it.

#include <gtest/gtest.h>

#include <algorithm>

#include "gui/area.h"
#include "gui/driver.h"
#include "gui/headless.h"
#include "sample_board.h"
#include "text/visual.h"
#include "ui/board.h"
#include "ui/card.h"
#include "ui/fonts.h"
#include "ui/header_live_panel.h"
#include "ui/live_panel_layout.h"
#include "ui/scale.h"
#include "ui/web_embed.h"

namespace kavlon::ui {
namespace {

// --- Controls layout --------------------------------------------------------------------------

// Every character half the text size wide: "Retry inline" (12) at 17 points is 102 wide.
float half_size_per_char(std::string_view t, float size) {
  std::size_t chars = 0;
  // Counts characters, not bytes: a UTF-8 continuation byte has 10 as its top two bits and is
  // skipped. A two-byte Hebrew letter such as D7 A0 counts once, for D7 alone.
  for (unsigned char c : t) chars += (c & 0xC0) != 0x80;
  return 0.5f * size * static_cast<float>(chars);
}

// Without the flags, status and error_line stay nullopt, and the layout must then leave those
// lines out and reserve no space for them. The hint and the button labels are always set, so the
// widths worked out below hold for every test that uses these texts.
LivePanelControlTexts english_texts(bool status, bool error) {
  LivePanelControlTexts t{"Inline video is available on Ubuntu with ffmpeg (inside this panel).", "Retry inline",
                          "Open external", std::nullopt, std::nullopt, false};
  if (status) t.status = "Inline stream: reconnecting in 10s";
  if (error) t.error_line = "Open failed: ffmpeg not found. Install with: sudo apt-get install -y ffmpeg";
  return t;
}

TEST(LivePanelControls, RoomyCardOneBelowTheOtherAtTheLargestSize) {
  // The corner is away from (0, 0), so a layout that forgot to add the cell's origin would fail
  // every position below.
  const gui::Rect content = gui::rect_xywh(100, 50, 600, 400);
  const LivePanelControls c = compute_live_panel_controls(content, english_texts(true, true), 1, half_size_per_char);
  EXPECT_EQ(c.text_size, 17);
  // The hint (68 characters, 578 points) fits one line of 600.
  EXPECT_EQ(c.hint.at, (gui::Vec2{100, 50}));
  ASSERT_EQ(c.hint.block.lines.size(), 1u);
  // Buttons: label plus 10 (0.6 × 17 rounded) either side, 34 high, 7 (0.4 × 17 rounded) apart.
  EXPECT_EQ(c.retry_button, gui::rect_xywh(100, 50 + 17 + 7, 102 + 20, 34));
  // Retry ends at 100 + 122 = 222 and the gap is 7, so this button starts at 229. Its label has 13
  // characters, 110.5 points at size 17, plus 10 either side.
  EXPECT_EQ(c.external_button, gui::rect_xywh(100 + 122 + 7, 74, 110.5f + 20, 34));
  // Both are optionals that the lines below dereference, so a missing one has to stop the test
  // here.
  ASSERT_TRUE(c.status && c.error_line);
  EXPECT_EQ(c.status->at, (gui::Vec2{100, 74 + 34 + 7}));
  // The error line (75 characters, 637.5 points) wraps onto two lines.
  EXPECT_EQ(c.error_line->at, (gui::Vec2{100, 115 + 17 + 7}));
  // 637.5 points do not fit the 600 of the cell, so one line becomes two at this size. At 16
  // points the same text is exactly 600 wide and fits one line, which is why shrinking the text
  // saves more height than the size alone suggests.
  EXPECT_EQ(c.error_line->block.lines.size(), 2u);
  // The bottom is that of the last line, with no gap after it: 139 plus two lines of 17 gives 173.
  EXPECT_EQ(c.bottom, 139 + 34);

  // Without status or error only the hint and the buttons.
  const LivePanelControls bare = compute_live_panel_controls(content, english_texts(false, false), 1, half_size_per_char);
  EXPECT_FALSE(bare.status);
  EXPECT_FALSE(bare.error_line);
  // With nothing below them the buttons end the layout: their top at 74 plus 34, again without a
  // trailing gap.
  EXPECT_EQ(bare.bottom, 74 + 34);
}

// One cell and what the layout should settle on in it. The expected size is already multiplied by
// the scale: 14 at scale 1.45 is 20.3.
struct FitCase {
  const char* name;
  gui::Rect content;
  float s;
  float size;  // expected text size
  bool hint;
  bool buttons_side_by_side;
};

// The order in which the layout gives way: buttons go one under the other when the width is short,
// text shrinks when the height is short, and the hint is dropped when even 11 points is too tall.
// In the short case, at 14 points, the hint, status and error lines take 14 each, the buttons 28
// and the three gaps 6 each, 88 in all, which fits 90; 15 points would need 93.
TEST(LivePanelControls, ShrinksWrapsAndGivesUpTheHintToFit) {
  const FitCase cases[] = {
      // Too narrow for both buttons on one line (122 + 7 + 130.5 > 250): the second goes under.
      {"narrow", gui::rect_xywh(0, 0, 250, 600), 1, 17, true, false},
      // Everything takes 123 points at 17, 98 at 16, 93 at 15, 88 at 14.
      {"short", gui::rect_xywh(0, 0, 600, 90), 1, 14, true, true},
      // At s = 1.45: 177.6 at 17, 142.6 at 16, 136.25 at 15, 125.9 at 14.
      {"short at scale 1.45", gui::rect_xywh(0, 0, 870, 130), 1.45f, 14 * 1.45f, true, true},
      // 67 points even at 11; without the hint 52.
      {"tiny", gui::rect_xywh(0, 0, 600, 60), 1, 11, false, true},
  };
  for (const FitCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    const LivePanelControls c = compute_live_panel_controls(fc.content, english_texts(true, true), fc.s, half_size_per_char);
    // The scaled size is a product of floats, so it is compared with a tolerance.
    EXPECT_NEAR(c.text_size, fc.size, 1e-3);
    // A hint that was given up is a block without lines, not a missing field.
    EXPECT_EQ(!c.hint.block.lines.empty(), fc.hint);
    // Equal tops mean one row. Stacked buttons differ in their top, as in the narrow case, where
    // the text keeps its full size because the height is ample.
    EXPECT_EQ(c.retry_button.min.y == c.external_button.min.y, fc.buttons_side_by_side);
    // Once the hint is gone the height is not checked here; what must hold in every case is that
    // both buttons lie inside the cell.
    if (fc.hint) {
      EXPECT_LE(c.bottom, fc.content.max.y);
    }
    for (const gui::Rect& b : {c.retry_button, c.external_button}) EXPECT_TRUE(fc.content.contains(b));
  }
}

// The texts stay English, so the widths are those of the first test and only the direction
// changes: Retry ends at the right edge, 100 + 600 = 700, and Open external ends at 700 - 122 - 7
// = 571, to its left.
TEST(LivePanelControls, HebrewLinesAndButtonsStartFromTheRight) {
  LivePanelControlTexts t = english_texts(false, false);
  t.right_to_left = true;
  const gui::Rect content = gui::rect_xywh(100, 0, 600, 400);
  const LivePanelControls c = compute_live_panel_controls(content, t, 1, half_size_per_char);
  EXPECT_EQ(c.retry_button.max.x, 700);
  EXPECT_EQ(c.external_button.max.x, 700 - 122 - 7);
  ASSERT_EQ(c.hint.block.lines.size(), 1u);
  // The line's x is relative to the block and the block's to the board, so their sum with the
  // width is the line's right edge. For a hint 578 wide that puts its left edge at 122.
  EXPECT_NEAR(c.hint.at.x + c.hint.block.lines[0].x + c.hint.block.lines[0].width, 700, 1e-3);
}

// --- The panel painted ----------------------------------------------------------------------

constexpr gui::Vec2 kWindow{1280, 720};
const gui::Rect kCell = gui::rect_xywh(40, 40, 420, 360);

// The panel alone in one cell of a headless window. The state lives here, outside the frame, so a
// test can set the feed before drawing and read the requests afterwards. Fonts and style are
// installed in the constructor because text is measured and coloured from the first frame on.
struct PanelBoard {
  explicit PanelBoard(bool english = true) : english(english) {
    install_fonts(h.context(), config::FontConfig{});
    install_style(h.context(), config::ThemePreset::classic_dark);
  }
  // Shared by frame() and by the driver in the click test, so the clicks land on the same panel
  // that the painting tests examine.
  void draw(gui::Context& ctx) {
    gui::Area area(ctx, "##kavlon_board", gui::Rect{{0, 0}, kWindow});
    draw_web_embed_panel(area.ui().child(kCell), palette, panel, "LIVE STREAM", english);
  }
  const gui::FrameRecord& frame() {
    return h.frame([&](gui::Context& ctx) { draw(ctx); });
  }
  // The card's content cell, as the card lays it out.
  gui::Rect content() const {
    // Worked out from the same cell, look and scale instead of being read back from the painted
    // items, so a panel painted outside its cell cannot move the expectation along with it.
    return compute_card_rects(kCell, compute_card_look(palette, compute_scale(kWindow))).content;
  }

  gui::Headless h{kWindow};
  ThemePalette palette = compute_palette(config::ThemePreset::classic_dark);
  LivePanelState panel;
  bool english;
};

// Colour tells the roles apart: muted for hint and status, red for the error line. The texts come
// in paint order, which the callers rely on to take the status as the last muted one.
std::vector<std::string> texts_in(const gui::FrameRecord& rec, gui::Color colour) {
  std::vector<std::string> out;
  for (const auto& i : rec.items) {
    if (i.kind == gui::PaintItem::Kind::text && i.color == colour) out.push_back(i.text);
  }
  return out;
}

// Undoes line wrapping by putting one space between the lines, so a test can compare a whole
// sentence without knowing where it was broken. No lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
  return s;
}

TEST(LivePanelPainted, WithoutAPictureTheHintButtonsStatusAndErrorLine) {
  struct Case {
    bool english;
    const char* retry;
    const char* external;
    const char* hint;  // logical order
    const char* error_line;
  };
  const Case cases[] = {
      {true, "Retry inline", "Open external", "Inline video is available on Ubuntu with ffmpeg (inside this panel).",
       "Open failed: no stream"},
      {false, "נסה שוב פנימי", "פתח חיצוני", "שידור פנימי זמין באובונטו עם ffmpeg (נפתח בתוך הפאנל)",
       "שגיאה בפתיחה: no stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retry);
    PanelBoard b(c.english);
    // The status is painted word for word, also on the Hebrew panel, whereas the error gets a
    // prefix in the panel's language.
    b.panel.feed.status = "Inline stream: reconnecting in 20s";
    b.panel.feed.last_error = "no stream";
    const gui::FrameRecord& rec = b.frame();
    const gui::Rect content = b.content();

    // Muted lines (colour 8): the hint, then the status; the error line in red alone.
    const auto muted = texts_in(rec, b.palette.muted_text);
    // At least one hint line and the status; back() and end() - 1 below need them to be there.
    ASSERT_GE(muted.size(), 2u);
    EXPECT_EQ(muted.back(), "Inline stream: reconnecting in 20s");
    const auto red = texts_in(rec, gui::Color{255, 128, 128, 255});
    ASSERT_EQ(red.size(), 1u);
    // Painted text is recorded in visual order, so the expected line, written in logical order, is
    // converted first.
    EXPECT_EQ(red.front(), text::visual(c.error_line));
    if (c.english) {
      // The last muted text is the status, so everything before it must join up to the hint.
      EXPECT_EQ(joined({muted.begin(), muted.end() - 1}), c.hint);
    }

    const auto retry = rec.find_widgets(kRetryButtonId);
    const auto external = rec.find_widgets(kExternalButtonId);
    ASSERT_EQ(retry.size(), 1u);
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(retry.front()->label, c.retry);
    EXPECT_EQ(external.front()->label, c.external);
    // Retry first in reading order: left of Open external in English, right of it in Hebrew.
    EXPECT_EQ(retry.front()->rect.min.x < external.front()->rect.min.x, c.english);
    // Everything inside the card's content cell, top to bottom: hint, buttons, status, error.
    float last_top = content.min.y - 1;
    for (const auto& i : rec.items) {
      if (i.kind != gui::PaintItem::Kind::text || i.text == "LIVE STREAM") continue;  // the heading's band
      EXPECT_TRUE(content.contains(i.rect)) << i.text;
    }
    for (const gui::WidgetItem* w : {retry.front(), external.front()}) EXPECT_TRUE(content.contains(w->rect));
    // If the error line were not found, last_top would keep its starting value just above the
    // cell, and the check that it lies below the buttons would fail instead of passing unnoticed.
    for (const auto* i : rec.find_text(text::visual(c.error_line))) last_top = std::max(last_top, i->rect.min.y);
    EXPECT_GT(last_top, retry.front()->rect.max.y);
  }
}

TEST(LivePanelPainted, NoStatusLineBeforeAnyStart) {
  PanelBoard b;
  const gui::FrameRecord& rec = b.frame();
  EXPECT_EQ(rec.find_widgets(kRetryButtonId).size(), 1u);
  EXPECT_TRUE(texts_in(rec, gui::Color{255, 128, 128, 255}).empty());
  // The longer prefix is needed because the hint, which is muted too, starts with "Inline video".
  for (const auto& line : texts_in(rec, b.palette.muted_text)) EXPECT_FALSE(line.starts_with("Inline stream")) << line;
}

TEST(LivePanelPainted, APictureFittedAndCentredOverBlackWithoutControls) {
  struct Case {
    const char* name;
    float w, h;
  };
  // The last case has a texture but no size: the panel still counts as having a picture, so it
  // stays black, without an image and without controls.
  for (const Case& c : {Case{"wide", 640, 360}, Case{"tall", 180, 320}, Case{"no pixels", 0, 0}}) {
    SCOPED_TRACE(c.name);
    PanelBoard b;
    b.panel.feed.frame = Texture{reinterpret_cast<gui::TextureId>(7), c.w, c.h};
    b.panel.feed.status = "Inline stream: live";
    const gui::FrameRecord& rec = b.frame();
    const gui::Rect content = b.content();
    EXPECT_TRUE(rec.find_widgets(kRetryButtonId).empty());
    EXPECT_TRUE(texts_in(rec, b.palette.muted_text).empty());
    const auto black = std::find_if(rec.items.begin(), rec.items.end(), [&](const gui::PaintItem& i) {
      return i.kind == gui::PaintItem::Kind::fill && i.rect == content && i.color == gui::Color{0, 0, 0, 255};
    });
    EXPECT_NE(black, rec.items.end());
    std::vector<const gui::PaintItem*> images;
    for (const auto& i : rec.items) {
      if (i.kind == gui::PaintItem::Kind::image) images.push_back(&i);
    }
    // Leaves before the shape check, which would divide zero by zero.
    if (c.w == 0) {
      EXPECT_TRUE(images.empty());
      continue;
    }
    ASSERT_EQ(images.size(), 1u);
    const gui::Rect r = images.front()->rect;
    // The picture's shape kept, as large as the cell lets it be, in the cell's middle.
    EXPECT_NEAR(r.width() / r.height(), c.w / c.h, 1e-3);
    // A fitted picture touches the cell in at least one direction, depending on which shape is the
    // wider one; without this a small centred picture would pass the other checks.
    EXPECT_TRUE(std::abs(r.width() - content.width()) < 1e-3 || std::abs(r.height() - content.height()) < 1e-3);
    // Shrunk by a hundredth of a point so that rounding at the edge it touches does not count as
    // sticking out.
    EXPECT_TRUE(content.contains(r.shrunk(0.01f)));
    EXPECT_NEAR(r.center().x, content.center().x, 1e-3);
    EXPECT_NEAR(r.center().y, content.center().y, 1e-3);
  }
}

// A missing address wins over everything else: the old error is set on purpose and must not
// appear, and neither button is offered.
TEST(LivePanelPainted, NoAddressShowsOnlyItsLabel) {
  for (const bool english : {true, false}) {
    PanelBoard b(english);
    b.panel.feed.no_address = true;
    b.panel.feed.last_error = "old";
    const gui::FrameRecord& rec = b.frame();
    EXPECT_TRUE(rec.widgets.empty());
    // The Hebrew comparison also needs the label on one line: joining wrapped lines would put the
    // start of the sentence at the left, where the visual order of the whole has its end.
    EXPECT_EQ(joined(texts_in(rec, b.palette.muted_text)),
              english ? "Set an embed URL in Settings." : text::visual("הגדר כתובת URL בהגדרות"));
  }
}

// Retry is clicked by its id and Open external by its label, in both languages, so the visible
// label has to lead to the right request as well.
TEST(LivePanelPainted, ButtonsClickedReachTheRequests) {
  for (const bool english : {true, false}) {
    PanelBoard b(english);
    gui::Driver owner(b.h, [&](gui::Context& ctx) { b.draw(ctx); });
    owner.click(kRetryButtonId);
    EXPECT_TRUE(b.panel.requests.retry_inline);
    EXPECT_FALSE(b.panel.requests.open_external);
    // Cleared by hand, so that the second click is judged alone and not together with what the
    // first one set.
    b.panel.requests = {};
    owner.click(english ? "Open external" : "פתח חיצוני");
    EXPECT_FALSE(b.panel.requests.retry_inline);
    EXPECT_TRUE(b.panel.requests.open_external);
  }
}

// --- Where the board shows it ---------------------------------------------------------------

TEST(LivePanelOnTheBoard, ShownExactlyWhereTheBoardDrawsIt) {
  using P = config::WebEmbedReplacePanel;
  using D = config::PaymentReplacePanel;
  // The donations card wins when both name the same place, and the history card's place counts
  // only while that card is switched on. The hayom yom places do not depend on the history switch.
  struct Case {
    const char* name;
    bool enabled;
    P place;
    bool donations;
    D donations_place;
    bool history;
    bool shown;
  };
  const Case cases[] = {
      {"off", false, P::jewish_history, false, D::jewish_history, true, false},
      {"history card", true, P::jewish_history, false, D::jewish_history, true, true},
      {"history switched off", true, P::jewish_history, false, D::jewish_history, false, false},
      {"donations first", true, P::jewish_history, true, D::jewish_history, true, false},
      {"donations elsewhere", true, P::jewish_history, true, D::tehillim, true, true},
      {"english hayom yom", true, P::hayom_yom_english, true, D::hayom_yom_hebrew, false, true},
      {"english hayom yom, donations there", true, P::hayom_yom_english, true, D::hayom_yom_english, true, false},
      {"hebrew hayom yom", true, P::hayom_yom_hebrew, false, D::jewish_history, false, true},
      {"hebrew hayom yom, donations there", true, P::hayom_yom_hebrew, true, D::hayom_yom_hebrew, true, false},
  };
  for (const config::ThemePreset theme : {config::ThemePreset::heritage, config::ThemePreset::forest}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (theme == config::ThemePreset::heritage ? " heritage" : " masthead"));
      config::ExperimentalConfig e;
      e.web_embed_enabled = c.enabled;
      e.web_embed_replace = c.place;
      config::PaymentsConfig p;
      p.enabled = c.donations;
      p.replace = c.donations_place;
      data::DisplayData d = testing::sample_board();
      d.show_jewish_history_panel = c.history;
      // The rule is checked by itself first and then against the drawn board, so the function and
      // the drawing cannot drift apart.
      EXPECT_EQ(compute_live_panel_shown(p, e, c.history), c.shown);

      gui::Headless h(kWindow);
      install_fonts(h.context(), config::FontConfig{});
      UiState state;
      const config::BrandingConfig branding;
      const config::AlertsConfig alerts;
      const RenderSettings settings{.branding = branding,
                                    .payments = p,
                                    .alerts = alerts,
                                    .experimental = e,
                                    .time_override = std::nullopt,
                                    .theme = theme};
      const gui::FrameRecord& rec =
          h.frame([&](gui::Context& ctx) { draw_board(ctx, d, state, BoardTextures{}, settings, 1.0f / 60); });
      // The Retry button stands for the whole panel: the fresh state has no picture, and the panel
      // then shows its controls.
      EXPECT_EQ(rec.find_widgets(kRetryButtonId).size(), c.shown ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
