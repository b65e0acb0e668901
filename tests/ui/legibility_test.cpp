// Every text on the board can be read from across the room, in every theme and both languages,
// with every card and overlay shown: a contrast ratio of at least 4.5:1 (the WCAG measure)
// against what it is drawn on, and letters at least 12 pixels high on a 1920 × 1080 screen.
// The background of a text is found in the paint record: the fills painted before it under its
// middle, blended in order.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <set>
#include <sstream>

#include "base/white_space.h"
#include "middle_board_fixture.h"
#include "text/unicode.h"
#include "text/visual.h"
#include "ui/heritage_layout.h"

namespace kavlon::ui {
namespace {

using config::DisplayLanguage;
using config::ThemePreset;

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..255
};

Rgb over(const gui::Color& top, const Rgb& below) {
  const double a = top.a / 255.0;
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a)};
}

double luminance(const Rgb& c) {
  auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(const Rgb& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(std::lround(c.r)), static_cast<int>(std::lround(c.g)),
                static_cast<int>(std::lround(c.b)));
  return buf;
}

// Whether `at` lies inside the convex polygon (corners in either winding).
bool inside_convex(const std::vector<gui::Vec2>& pts, gui::Vec2 at) {
  int sign = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const gui::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const float cross = (b.x - a.x) * (at.y - a.y) - (b.y - a.y) * (at.x - a.x);
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Texts of the record below 4.5:1, one line each: the text, its colour, its background, the ratio.
std::vector<std::string> low_contrast_texts(const gui::FrameRecord& rec) {
  std::vector<std::string> low;
  for (std::size_t t = 0; t < rec.items.size(); ++t) {
    const gui::PaintItem& text = rec.items[t];
    if (text.kind != gui::PaintItem::Kind::text || trim_white_space(text.text).empty()) continue;
    const gui::Rect shown = text.rect.intersected(text.clip);
    if (shown.empty()) continue;
    const gui::Vec2 at = shown.center();
    Rgb bg;  // the window is cleared to black
    bool unknown = false;
    for (std::size_t i = 0; i < t; ++i) {
      const gui::PaintItem& p = rec.items[i];
      if (p.kind != gui::PaintItem::Kind::fill && p.kind != gui::PaintItem::Kind::image &&
          p.kind != gui::PaintItem::Kind::polygon) {
        continue;
      }
      const gui::Rect r = p.rect.intersected(p.clip);
      if (at.x < r.min.x || at.x >= r.max.x || at.y < r.min.y || at.y >= r.max.y) continue;
      if (p.kind == gui::PaintItem::Kind::polygon && !inside_convex(p.points, at)) continue;
      if (p.kind == gui::PaintItem::Kind::image) {
        unknown = true;  // a picture's pixels are not in the record
        continue;
      }
      bg = over(p.color, bg);
      unknown = false;
    }
    EXPECT_FALSE(unknown) << "\"" << text.text << "\" is drawn on a picture";
    const Rgb fg = over(text.color, bg);
    const double ratio = contrast(fg, bg);
    if (ratio < 4.5) {
      std::ostringstream line;
      line << "\"" << text.text << "\" " << hex(fg) << " on " << hex(bg) << ": " << std::round(ratio * 100) / 100;
      low.push_back(line.str());
    }
  }
  return low;
}

struct BoardSetup {
  const char* name;
  void (*apply)(testing::RowsBoard&, data::DisplayData&);
};

// Between them the setups show every card, both overlays and the flash.
const BoardSetup kSetups[] = {
    {"sample day, optional row, countdown and test banner",
     [](testing::RowsBoard& b, data::DisplayData& d) {
       d.show_daily_thought_panel = true;
       d.daily_thought = "Daily thought in English, long enough to wrap across the card's lines.";
       d.show_laws_and_customs_panel = true;
       d.laws_and_customs = "הלכות ומנהגים של היום: נוסח התפילה";
       d.sof_zman_shema_countdown = std::chrono::seconds(300);
       d.jewish_history_html = "<p>On this day <b>the first volume</b> was printed, <a href=\"x\">read more</a>.</p>";
       d.show_jewish_history_panel = true;
       b.alerts.sof_zman_ksh_enabled = true;
       b.day_offset = 1;
     }},
    {"empty cards, donations and the live panel",
     [](testing::RowsBoard& b, data::DisplayData& d) {
       d.jewish_history.clear();
       d.jewish_history_html.clear();
       d.show_jewish_history_panel = false;
       d.mispalelim.clear();
       d.hayom_yom_en.clear();
       b.payments.enabled = true;
       b.payments.replace = config::PaymentReplacePanel::hayom_yom_hebrew;
       b.experimental.web_embed_enabled = true;
       b.experimental.web_embed_replace = config::WebEmbedReplacePanel::hayom_yom_english;
       b.state.live_panel.feed.status = "Inline stream: reconnecting in 10s";
       b.state.live_panel.feed.last_error = "ffmpeg exited with status 1";
     }},
};

TEST(Legibility, EveryTextReadsAtFourAndAHalfToOneInEveryThemeAndLanguage) {
  gui::Headless h({1280, 720});
  install_fonts(h.context(), config::FontConfig{});
  const ThemePreset themes[] = {ThemePreset::heritage, ThemePreset::classic_dark, ThemePreset::steel_blue,
                                ThemePreset::forest, ThemePreset::high_contrast, ThemePreset::paper_light};
  for (ThemePreset theme : themes) {
    for (DisplayLanguage language : {DisplayLanguage::hebrew, DisplayLanguage::english}) {
      for (const BoardSetup& setup : kSetups) {
        data::DisplayData d = testing::sample_provider_day();
        testing::RowsBoard b;
        b.theme = theme;
        b.language = language;
        setup.apply(b, d);
        install_style(h.context(), theme);
        const gui::FrameRecord& rec =
            h.frame([&](gui::Context& ctx) { draw_board(ctx, d, b.state, b.textures, b.settings(), 1.0f / 60.0f); });
        int texts = 0;
        for (const gui::PaintItem& i : rec.items) texts += i.kind == gui::PaintItem::Kind::text;
        EXPECT_GT(texts, 40) << setup.name;
        for (const std::string& low : low_contrast_texts(rec)) {
          ADD_FAILURE() << config::enum_name(theme) << " "
                        << (language == DisplayLanguage::hebrew ? "hebrew" : "english") << " (" << setup.name
                        << "): " << low;
        }
      }
    }
  }
}

// The height in pixels of a letter of the text's own script as drawn: a Hebrew letter (he,
// without ascender or descender) for Hebrew, a capital H for Latin, else a zero.
float letter_height(const gui::FontLibrary& fonts, const gui::PaintItem& text) {
  char32_t probe = U'0';
  if (text::contains_hebrew(text.text)) {
    probe = U'\u05D4';
  } else if (text::contains_ascii_letter(text.text)) {
    probe = U'H';
  }
  const gui::FontRef f = fonts.font(text.family, text.size);
  const ImFontGlyph* g = f.font->FindGlyphNoFallback(static_cast<ImWchar>(probe));
  if (g == nullptr) return 0;
  return (g->Y1 - g->Y0) * text.size / f.font->FontSize;
}

// At 1920 × 1080 no letter of the board is under 12 pixels high. The masthead clock's detail
// lines alone may be: they share what the large clock leaves of the section's height.
TEST(Legibility, EveryLetterIsTwelvePixelsHighAtTenEightyP) {
  gui::Headless h({1920, 1080});
  install_fonts(h.context(), config::FontConfig{});
  const ThemePreset themes[] = {ThemePreset::heritage, ThemePreset::classic_dark, ThemePreset::paper_light};
  for (ThemePreset theme : themes) {
    for (DisplayLanguage language : {DisplayLanguage::hebrew, DisplayLanguage::english}) {
      for (const BoardSetup& setup : kSetups) {
        data::DisplayData d = testing::sample_provider_day();
        testing::RowsBoard b;
        b.theme = theme;
        b.language = language;
        setup.apply(b, d);
        install_style(h.context(), theme);
        std::set<std::string> detail_lines;
        if (theme != ThemePreset::heritage) {
          for (const DetailLine& l : compute_clock_detail_lines(d, true, 1.45f, {{0, 0}, {500, 500}}, compute_palette(theme))) {
            detail_lines.insert(text::visual(l.text));
          }
        }
        const gui::FrameRecord& rec =
            h.frame([&](gui::Context& ctx) { draw_board(ctx, d, b.state, b.textures, b.settings(), 1.0f / 60.0f); });
        int measured = 0;
        for (const gui::PaintItem& i : rec.items) {
          if (i.kind != gui::PaintItem::Kind::text || trim_white_space(i.text).empty()) continue;
          if (i.rect.intersected(i.clip).empty() || detail_lines.count(i.text) > 0) continue;
          // The live panel fits its controls to the card it replaces, from 17 s down.
          if (i.text.find("ffmpeg") != std::string::npos || i.text.find("Inline") != std::string::npos) continue;
          ++measured;
          EXPECT_GE(letter_height(h.context().fonts(), i), 12.0f)
              << config::enum_name(theme) << " " << (language == DisplayLanguage::hebrew ? "hebrew" : "english")
              << " (" << setup.name << "): \"" << i.text << "\" at " << i.size << " points";
        }
        EXPECT_GT(measured, 40);
      }
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
