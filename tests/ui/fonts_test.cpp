#include "ui/fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/utf8.h"
#include "gui/headless.h"
#include "tz/zone_table.h"
#include "weather/nws_client.h"

namespace kavlon::ui {
namespace {

namespace fs = std::filesystem;
using config::FontConfig;
using config::FontPreset;
using Family = std::vector<std::string>;

const std::string kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(KAVLON_BINARY_DIR) / "ui_fonts_test";
  fs::create_directories(dir);
  return dir / name;
}

std::string install_and_capture(const FontConfig& font, gui::FontDefinitions& out) {
  ::testing::internal::CaptureStdout();
  out = load_font_definitions(font);
  return ::testing::internal::GetCapturedStdout();
}

TEST(Fonts, FamiliesPerPreset) {
  gui::FontDefinitions d;
  EXPECT_EQ(install_and_capture({FontPreset::noto_sans_hebrew, ""}, d), "");
  EXPECT_EQ(d.families["proportional"], (Family{"noto_hebrew", "dejavu_sans", "noto_symbols"}));
  EXPECT_EQ(d.families["monospace"], (Family{"noto_hebrew", "dejavu_sans_mono"}));
  EXPECT_EQ(d.families["bold"], (Family{"noto_hebrew", "noto_hebrew", "dejavu_sans_bold", "noto_symbols"}));

  install_and_capture({FontPreset::david_libre, ""}, d);
  EXPECT_EQ(d.families["proportional"], (Family{"david_libre", "dejavu_sans", "noto_hebrew", "noto_symbols"}));
  EXPECT_EQ(d.families["bold"], (Family{"david_libre_bold", "noto_hebrew", "dejavu_sans_bold", "noto_symbols"}));

  // No assets/fonts/David.ttf in the test's working directory: David Libre, quietly.
  EXPECT_EQ(install_and_capture({FontPreset::original_david, ""}, d), "");
  EXPECT_EQ(d.families["proportional"][0], "david_libre");
  EXPECT_EQ(d.fonts.count("david_original"), 0u);

  EXPECT_EQ(install_and_capture({FontPreset::custom, "  "}, d), "");
  EXPECT_EQ(d.families["proportional"][0], "noto_hebrew");

  install_and_capture({FontPreset::custom, " " + kSystemFont + " "}, d);
  EXPECT_EQ(d.families["proportional"], (Family{"custom_font", "dejavu_sans", "noto_hebrew", "noto_symbols"}));
  EXPECT_EQ(d.families["bold"][0], "custom_font");

  // Installing twice starts again from the defaults: same families.
  gui::FontDefinitions again;
  install_and_capture({FontPreset::custom, " " + kSystemFont + " "}, again);
  EXPECT_EQ(again.families, d.families);
}

TEST(Fonts, UnusableCustomFilesFallBackWithAWarning) {
  const fs::path garbage = scratch("not_a_font.ttf");
  std::ofstream(garbage) << "these bytes are no font";
  const fs::path empty = scratch("empty.ttf");
  std::ofstream{empty};
  // A bitmap font with a Unicode map: FreeType opens it, the toolkit's atlas builder cannot.
  const fs::path bitmap = scratch("bitmap.bdf");
  std::ofstream(bitmap) << "STARTFONT 2.1\nFONT -misc-k-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                           "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\n"
                           "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                           "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
                           "FF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
  for (const std::string& path : {std::string("/nonexistent/font.ttf"), garbage.string(), empty.string(),
                                 scratch("").string(), bitmap.string()}) {
    gui::FontDefinitions d;
    const std::string out = install_and_capture({FontPreset::custom, path}, d);
    EXPECT_NE(out.find("WARN"), std::string::npos) << path;
    EXPECT_NE(out.find("failed reading custom font " + path + ": "), std::string::npos) << out;
    EXPECT_EQ(d.families["proportional"][0], "noto_hebrew");
    EXPECT_EQ(d.fonts.count("custom_font"), 0u);
  }
  EXPECT_TRUE(load_font_file(kSystemFont).ok());
  EXPECT_FALSE(load_font_file(garbage).ok());
}

TEST(Fonts, EveryPresetDrawsTheBoardsCharacters) {
  const std::string needed = "אבגדהוזחטיכלמנסעפצקרשת ABCxyz 0123456789 : • … ₪";
  gui::Headless h;
  for (const FontConfig& f : {FontConfig{FontPreset::noto_sans_hebrew, ""}, FontConfig{FontPreset::david_libre, ""},
                              FontConfig{FontPreset::original_david, ""}, FontConfig{FontPreset::custom, kSystemFont}}) {
    install_fonts(h.context(), f);
    h.frame([](gui::Context&) {});
    const gui::FontLibrary& lib = h.context().fonts();
    EXPECT_TRUE(lib.has_glyphs(gui::kProportional, needed)) << static_cast<int>(f.preset);
    EXPECT_TRUE(lib.has_glyphs(gui::kBold, needed)) << static_cast<int>(f.preset);
    EXPECT_TRUE(lib.has_glyphs(gui::kMonospace, needed)) << static_cast<int>(f.preset);
    // Small boards' GPUs take textures up to 4096 on a side.
    EXPECT_LE(ImGui::GetIO().Fonts->TexWidth, 4096);
    EXPECT_LE(ImGui::GetIO().Fonts->TexHeight, 4096);
  }
}

// Zone and place names carry Latin letters beyond Latin-1 ("Mangghystaū", "Łódź"): with every
// font choice, each family the Owner Center and the board write Latin with draws every zone
// description of the system's zone table, typical place names and all of Latin Extended-A,
// none of it as "?".
TEST(Fonts, ZoneAndPlaceNamesDrawEveryLetter) {
  std::vector<std::string> names = {"Dushanbe", "Kraków", "Mangghystaū", "Nuuk", "Zürich", "Łódź", "Timișoara"};
  const auto table = tz::load_zone_table(tz::system_zone_folder());
  ASSERT_TRUE(table.ok()) << table.error();
  ASSERT_GT(table->size(), 300u);
  for (const tz::ZoneTableEntry& zone : *table) names.push_back(zone.name + " \u2014 " + zone.comment);
  std::string extended_a;
  for (char32_t c = 0x0100; c <= 0x017F; ++c) append_utf8(extended_a, c);
  names.push_back(extended_a);
  gui::Headless h;
  for (const FontConfig& f : {FontConfig{FontPreset::noto_sans_hebrew, ""}, FontConfig{FontPreset::david_libre, ""},
                              FontConfig{FontPreset::custom, kSystemFont}}) {
    install_fonts(h.context(), f);
    h.frame([](gui::Context&) {});
    const gui::FontLibrary& lib = h.context().fonts();
    for (const std::string& name : names) {
      for (std::string_view family : {gui::kProportional, gui::kBold, gui::kMonospace}) {
        EXPECT_TRUE(lib.has_glyphs(family, name)) << name << " in " << family << ", preset " << static_cast<int>(f.preset);
      }
    }
  }
}

// On a high-density screen text is baked at its size in pixels, so glyphs stay crisp, yet it
// keeps its size in points: the toolkit's widgets still draw 16-point text and lines measure
// as wide as at one pixel per point, give or take the hinting of another bake. A window that
// moves to a denser screen bakes again before its next frame. Whatever the density, the atlas
// stays within what small boards' GPUs take.
TEST(Fonts, DenseScreensBakeTextAtItsSizeInPixels) {
  gui::Headless plain;
  install_fonts(plain.context(), {});
  plain.frame([](gui::Context&) {});
  const char* line = "Shacharis 7:30 am • שחרית";
  const float width_at_one = plain.context().fonts().measure(gui::kProportional, 24, line).x;
  for (const float ppp : {2.0f, 4.0f}) {
    SCOPED_TRACE(ppp);
    gui::Headless h;
    install_fonts(h.context(), {});
    h.frame([](gui::Context&) {});
    h.context().set_point_scale({ppp, ppp});
    h.frame([](gui::Context&) { EXPECT_FLOAT_EQ(ImGui::GetFontSize(), gui::kDefaultTextSize); });
    const gui::FontLibrary& lib = h.context().fonts();
    EXPECT_EQ(lib.pixels_per_point(), ppp);
    for (const float size : {16.0f, 24.0f, 40.0f}) {
      EXPECT_GE(lib.font(gui::kProportional, size).font->FontSize, size * std::min(ppp, 2.0f)) << size;
      EXPECT_GE(lib.font(gui::kBold, size).font->FontSize, size * std::min(ppp, 2.0f)) << size;
    }
    EXPECT_NEAR(lib.measure(gui::kProportional, 24, line).x, width_at_one, width_at_one * 0.03f);
    for (const FontConfig& f : {FontConfig{FontPreset::david_libre, ""}, FontConfig{FontPreset::custom, kSystemFont}}) {
      install_fonts(h.context(), f);
      h.frame([](gui::Context&) {});
      EXPECT_LE(ImGui::GetIO().Fonts->TexWidth, 4096);
      EXPECT_LE(ImGui::GetIO().Fonts->TexHeight, 4096);
    }
  }
}

// Emphasised English ("OWNER CENTER", "SAVE & APPLY", the badges) comes from a bold face even
// where the primary font has no Latin letters: DejaVu Sans Bold sets these lines about a tenth
// wider than the regular face does.
TEST(Fonts, BoldLatinIsDrawnFromABoldFace) {
  gui::Headless h;
  for (const FontConfig& f : {FontConfig{FontPreset::noto_sans_hebrew, ""}, FontConfig{FontPreset::custom, " "}}) {
    install_fonts(h.context(), f);
    h.frame([](gui::Context&) {});
    const gui::FontLibrary& lib = h.context().fonts();
    for (const char* text : {"OWNER CENTER", "SAVE & APPLY", "Saved 12:30"}) {
      const float regular = lib.measure(gui::kProportional, 22, text).x;
      const float bold = lib.measure(gui::kBold, 22, text).x;
      EXPECT_GT(bold, regular * 1.05f) << text << " preset " << static_cast<int>(f.preset);
    }
  }
}

// The ticker draws the weather text in the proportional family: each symbol the forecast can
// carry is one character the toolkit can hold (16 bits; anything beyond turns into "�") and
// has a glyph of its own, whatever font the owner chose.
TEST(Fonts, EveryWeatherSymbolHasAGlyphInTheTickersFont) {
  gui::Headless h;
  const auto symbols = weather::forecast_symbols();
  ASSERT_EQ(symbols.size(), 8u);
  for (std::string_view symbol : symbols) {
    const std::u32string cps = decode_utf8(symbol);
    ASSERT_EQ(cps.size(), 1u) << symbol;
    EXPECT_LT(cps[0], 0x10000u) << symbol;
    EXPECT_NE(cps[0], 0xFFFDu) << symbol;
  }
  for (const FontConfig& f : {FontConfig{FontPreset::noto_sans_hebrew, ""}, FontConfig{FontPreset::david_libre, ""},
                              FontConfig{FontPreset::custom, kSystemFont}}) {
    install_fonts(h.context(), f);
    h.frame([](gui::Context&) {});
    for (std::string_view symbol : symbols) {
      EXPECT_TRUE(h.context().fonts().has_glyphs(gui::kProportional, symbol))
          << symbol << " preset " << static_cast<int>(f.preset);
    }
  }
}

}  // namespace
}  // namespace kavlon::ui
